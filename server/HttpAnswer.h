#pragma once

#include <string>
#include <utility>
#include <vector>

namespace chainly {

// What the service writes back for one request; the connection frames it.
struct HttpAnswer {
    int http { 200 };
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides the type, the length and Connection
    int gameStatus { 0 };   // the game's status in the body, for the access log; 0 when none
    bool close { false };   // the connection ends after this answer (a body left unread, a refusal)

    static HttpAnswer Text(int http, std::string text)
    {
        HttpAnswer a;
        a.http = http;
        a.contentType = "text/plain";
        a.body = std::move(text);
        return a;
    }
};

}

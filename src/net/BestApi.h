#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace chainly {

// A light asynchronous client with the game server's envelope (one field "params", the Base64
// of the compact JSON of `fields`), for the promotion server. No reachability check and no
// time-out of its own; the callback runs exactly once, with the body of a success answer or none.
class BestApi {
public:
    using Callback = std::function<void(std::optional<std::string>)>;

    // GET puts "params" in the query string, POST sends it as a URL-encoded form.
    void GET(const std::string& url, const nlohmann::ordered_json& fields, Callback callback);
    void POST(const std::string& url, const nlohmann::ordered_json& fields, Callback callback);

private:
    void Send(bool post, const std::string& url, const nlohmann::ordered_json& fields, Callback callback);
};

}

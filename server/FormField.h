#pragma once

#include <httplib.h>

#include <optional>
#include <string>

namespace chainly {

// One field of a request's form, read from the body alone: the library merges the URL's query
// into the same parameters, first, and a query is written to the logs of every proxy on the way.
class FormField {
public:
    // URL-encoded bodies are parsed here; multipart text fields arrive as the library's files.
    // None for a body of another type or one without the field.
    static std::optional<std::string> Read(const httplib::Request& req, const char* name);
};

}

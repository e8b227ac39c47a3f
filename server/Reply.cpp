/*
 * Builds the JSON text of an answer; inResult is copied after "status" and topLevel after
 * "result", so an entry with either of those names would replace it.
 */
#include "Reply.h"

namespace chainly {

std::string Reply::Body() const
{
    CompactJson::Value body = CompactJson::Value::object();
    CompactJson::Value result = CompactJson::Value::object();
    result["status"] = status;
    for (const auto& [key, value] : inResult.items())
        result[key] = value;
    body["result"] = std::move(result);
    for (const auto& [key, value] : topLevel.items())
        body[key] = value;
    return CompactJson::Print(body);
}

}

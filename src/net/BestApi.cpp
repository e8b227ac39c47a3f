/*
 * Turns a GET or POST into one HttpRequest for the installed HTTP client and reduces the outcome
 * to a body or nothing.
 */
#include "net/BestApi.h"

#include "envelope/Base64.h"
#include "envelope/CompactJson.h"
#include "platform/Http.h"
#include "platform/Log.h"

#include <utility>

namespace chainly {

void BestApi::GET(const std::string& url, const nlohmann::ordered_json& fields, Callback callback)
{
    Send(false, url, fields, std::move(callback));
}

void BestApi::POST(const std::string& url, const nlohmann::ordered_json& fields, Callback callback)
{
    Send(true, url, fields, std::move(callback));
}

void BestApi::Send(bool post, const std::string& url, const nlohmann::ordered_json& fields, Callback callback)
{
    // Without a client the callback runs before Send returns.
    if (!Http::IsInstalled()) {
        Log::Error("BestApi: no HTTP client for " + url);
        if (callback)
            callback(std::nullopt);
        return;
    }
    HttpRequest request;
    request.method = post ? HttpMethod::Post : HttpMethod::Get;
    request.url = url;
    // For example, {"a":1} is sent as eyJhIjoxfQ==.
    request.fields.push_back({ "params", Base64::Encode(CompactJson::Print(fields)) });
    // The handler keeps its own copies of the URL and callback, since it may run after this call
    // has returned.
    Http::Get().Send(std::move(request), [url, callback = std::move(callback)](const HttpResponse& response) {
        if (!response.completed)
            Log::Error("BestApi " + url + " failed: " + response.error);
        if (!callback)
            return;
        // An error status also arrives as nullopt, so callers see no status code.
        if (response.IsSuccess())
            callback(response.body);
        else
            callback(std::nullopt);
    });
}

}

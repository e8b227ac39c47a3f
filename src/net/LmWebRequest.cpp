/*
 * Sends a form POST through the Http seam and keeps downloaded pictures as files in the data
 * folder. Both calls first check that the seams they need are there, and if not they report
 * failure to the callback before returning; later results arrive through the handler given to
 * Send. A preload derives its file name from the URL, skips the download when that file exists,
 * and otherwise reports success after the body has been written. Nothing is held in memory between
 * calls.
 */
#include "net/LmWebRequest.h"

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <utility>

namespace chainly {

std::string LmWebRequest::FetchUrl(std::string_view url)
{
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c != '\\')
            out += c;
    }
    return out;
}

std::optional<std::string> LmWebRequest::LocalCopyName(std::string_view url)
{
    // The views below point into this string, so it must stay a named local. For "pics\/a
    // b.png?v=2" the backslash goes, then the query, then the folder, which leaves "a b.png" and
    // gives "remote_a_b.png".
    std::string clean = FetchUrl(url);
    std::string_view path(clean);
    path = path.substr(0, path.find_first_of("?#"));
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A name from the network must stay a plain file name inside the data folder.
    std::string name;
    for (char c : last) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        name += plain ? c : '_';
    }
    // A URL ending in "/" leaves an empty name, and "." or ".." would mean a folder. The limit of
    // 200 is counted before the prefix is added.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos || name.size() > 200)
        return std::nullopt;
    return std::string(LOCAL_COPY_PREFIX) + name;
}

std::optional<HttpRequestId> LmWebRequest::POST(const std::string& url, const LmWWW::Form& form, TextCallback callback, int timeout)
{
    if (!Reachability::Reachable() || !Http::IsInstalled()) {
        if (callback)
            callback(std::nullopt);
        return std::nullopt;
    }
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.fields = LmWWW::FormFields(form);
    request.body = HttpBody::UrlEncoded;
    request.timeoutSeconds = timeout;
    return Http::Get().Send(std::move(request), [url, callback = std::move(callback)](const HttpResponse& response) {
        if (!response.IsSuccess()) {
            Log::Error("LmWebRequest POST " + url + " failed: "
                + (response.completed ? "HTTP " + std::to_string(response.status) : response.error));
            if (callback)
                callback(std::nullopt);
            return;
        }
        if (callback)
            callback(response.body);
    });
}

void LmWebRequest::PreloadTexture(const std::string& url, std::function<void(bool)> callback)
{
    // Holds the callback by reference, so it serves the early returns only: once the callback has
    // been moved into the handler below, this must not be called.
    auto report = [&callback](bool stored) {
        if (callback)
            callback(stored);
    };
    auto name = LocalCopyName(url);
    if (!name || !FileSystem::IsInstalled() || !Http::IsInstalled()) {
        Log::Error("LmWebRequest: no local copy for " + url);
        report(false);
        return;
    }
    if (FileSystem::Get().Exists(*name)) {
        report(true);
        return;
    }
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = FetchUrl(url);
    Http::Get().Send(std::move(request), [url, name = *name, callback = std::move(callback)](const HttpResponse& response) {
        bool stored = false;
        if (!response.IsSuccess()) {
            Log::Error("LmWebRequest PreloadTexture " + url + " failed: "
                + (response.completed ? "HTTP " + std::to_string(response.status) : response.error));
        } else if (!FileSystem::Get().WriteFileAtomic(name, response.body)) {
            // A copy that could not be written is not preloaded.
            Log::Error("LmWebRequest PreloadTexture could not write " + name);
        } else {
            stored = true;
        }
        if (callback)
            callback(stored);
    });
}

}

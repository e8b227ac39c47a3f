#pragma once

#include "net/LmWWW.h"
#include "platform/Http.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The in-house library's auxiliary web helper: a form POST with a time-out, and a picture
// download kept in the persistent data folder so the next request is served locally.
class LmWebRequest {
public:
    using TextCallback = std::function<void(std::optional<std::string>)>;

    // Sends the form URL-encoded; none (and callback(none) at once) when the network is unreachable.
    std::optional<HttpRequestId> POST(const std::string& url, const LmWWW::Form& form, TextCallback callback, int timeout);

    // True at once when the local copy exists; otherwise downloads it and reports whether it was stored.
    void PreloadTexture(const std::string& url, std::function<void(bool)> callback);

    // The data-folder name of a URL's local copy: the URL without backslashes, cut at the first
    // "?" (or "#"), its last path segment, every character outside [A-Za-z0-9._-] made "_",
    // under the prefix "remote_" so a download never replaces one of the game's own files.
    // None when no usable name is left.
    static std::optional<std::string> LocalCopyName(std::string_view url);
    // The URL as it is fetched: every backslash removed.
    static std::string FetchUrl(std::string_view url);

    static constexpr std::string_view LOCAL_COPY_PREFIX { "remote_" };
};

}

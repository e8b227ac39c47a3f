/*
 * Answers questions about the device and hands text, files and links to the browser through small
 * JavaScript functions defined with EM_JS. Strings from the page are allocated by stringToNewUTF8
 * and go through Take, which copies and frees them. A true result from sharing, mailing or opening
 * a link means the request was handed to the page, not that the user or the browser carried it
 * out.
 */
#include "platform/WebDevice.h"

#include "platform/DeviceUri.h"
#include "platform/LocaleName.h"
#include "platform/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace chainly {

namespace {

    // Text from the page comes back in memory the game frees.
    std::string Take(char* text)
    {
        // A null pointer gives an empty string, and free accepts null, so both cases share one
        // path.
        std::string out = text ? text : "";
        std::free(text);
        return out;
    }

    // clang-format off
    EM_JS(char*, chainly_browser_language, (), {
        return stringToNewUTF8((navigator.languages && navigator.languages[0]) || navigator.language || "");
    });
    EM_JS(char*, chainly_browser_agent, (), {
        return stringToNewUTF8(navigator.userAgent || "");
    });
    EM_JS(double, chainly_browser_memory_gb, (), {
        return navigator.deviceMemory || 0;
    });
    // With noopener the return value cannot tell a blocked pop-up from an opened tab, so the
    // answer is 1 either way.
    EM_JS(int, chainly_open_tab, (const char* url), {
        // noopener: the opened page gets no handle on the game's window (and open answers null).
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    });
    // Gives 0 only when the page has neither a share sheet nor a clipboard to write to. Both of
    // those finish later, so their outcome is not reported.
    EM_JS(int, chainly_share_text, (const char* text), {
        const value = UTF8ToString(text);
        if (navigator.share) {
            // Dismissing the share sheet rejects the promise; the empty catch keeps that from
            // surfacing as an unhandled rejection.
            navigator.share({ text: value }).catch(function() {});
            return 1;
        }
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(value).catch(function() {});
            return 1;
        }
        return 0;
    });
    // slice copies the bytes out of the program's memory, so the caller may release its buffer on
    // return. The object URL stays valid for ten seconds so the download can start, then it is
    // revoked to let the blob go.
    EM_JS(int, chainly_download, (const char* name, const unsigned char* bytes, int length, const char* type), {
        const blob = new Blob([HEAPU8.slice(bytes, bytes + length)], { type: UTF8ToString(type) });
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = UTF8ToString(name);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
        return 1;
    });
    // clang-format on

}

std::string WebDevice::CountryCode() { return LocaleName::Country(Take(chainly_browser_language())); }

std::string WebDevice::SystemLanguage() { return LocaleName::Language(Take(chainly_browser_language())); }

std::optional<std::string> WebDevice::OsVersion()
{
    std::string agent = Take(chainly_browser_agent());
    if (agent.empty())
        return std::nullopt;
    return agent;
}

std::optional<std::uint64_t> WebDevice::TotalMemoryBytes()
{
    // Browsers round it and give it only on secure pages; nothing is better than a guess.
    const double gigabytes = chainly_browser_memory_gb();
    if (gigabytes <= 0)
        return std::nullopt;
    // The product is formed in double so that fractions survive: 0.5 gives 536870912 bytes.
    return static_cast<std::uint64_t>(gigabytes * 1024.0 * 1024.0 * 1024.0);
}

bool WebDevice::ShareText(const std::string& text) { return chainly_share_text(text.c_str()) != 0; }

bool WebDevice::ShareFile(const std::string& text, const std::string& path)
{
    Log::Info("Share : " + text + " (" + path + ")");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The name must be longer than the ending, so a file called just ".png" is sent as plain
    // bytes.
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return chainly_download(name.c_str(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()),
               png ? "image/png" : "application/octet-stream")
        != 0;
}

bool WebDevice::ComposeMail(const std::string& recipient, const std::string& subject, const std::string& body)
{
    return chainly_open_tab(MailtoUri(recipient, subject, body).c_str()) != 0;
}

bool WebDevice::OpenUrl(const std::string& url)
{
    if (!IsWebOrMailLink(url)) {
        Log::Error("Refused to open a link that is not http, https or mailto");
        return false;
    }
    return chainly_open_tab(url.c_str()) != 0;
}

}

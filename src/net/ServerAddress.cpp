/*
 * Checks a server base URL and hands back either the trimmed URL or the text of a refusal. Check
 * settles the scheme first, then trims slashes, cuts out the authority and lets HostOf split it;
 * the loopback test comes last because it needs the bare host and matters only for http. The
 * helpers work on views into the caller's text, so that text must outlive them, while the result
 * holds its own strings.
 */
#include "net/ServerAddress.h"

#include <cctype>

namespace chainly {

namespace {

    bool IsDottedLoopback(std::string_view host)
    {
        int parts = 0;
        while (true) {
            std::size_t end = host.find('.');
            std::string_view part = host.substr(0, end);
            // Three digits at most keep value below 1000, so it cannot overflow. An empty part
            // also catches a trailing dot, as in "127.0.0.1.".
            if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
                return false;
            int value = 0;
            for (char c : part) {
                if (c < '0' || c > '9')
                    return false;
                value = value * 10 + (c - '0');
            }
            if (value > 255 || (parts == 0 && value != 127))
                return false;
            ++parts;
            if (end == std::string_view::npos)
                break;
            host.remove_prefix(end + 1);
        }
        return parts == 4;
    }

    bool EqualsIgnoringCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // std::tolower is undefined for negative values, which a plain char may hold, hence
            // the casts.
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }

    // The host of an authority ("host", "host:port", "[v6]:port"); none when malformed.
    std::optional<std::string_view> HostOf(std::string_view authority)
    {
        if (authority.empty())
            return std::nullopt;
        std::string_view port;
        std::string_view host;
        if (authority.front() == '[') {
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            // "[::1]:8470" gives host "::1" and port "8470"; the brackets are dropped, as
            // IsLoopbackHost expects.
            host = authority.substr(1, close - 1);
            std::string_view rest = authority.substr(close + 1);
            if (!rest.empty() && rest.front() != ':')
                return std::nullopt;
            port = rest.empty() ? rest : rest.substr(1);
            if (!rest.empty() && port.empty())
                return std::nullopt;
        } else {
            // The first colon ends the host, so an IPv6 address without brackets, such as "::1",
            // leaves an empty host and is refused below.
            std::size_t colon = authority.find(':');
            host = authority.substr(0, colon);
            if (colon != std::string_view::npos) {
                port = authority.substr(colon + 1);
                if (port.empty())
                    return std::nullopt;
            }
        }
        if (host.empty() || port.size() > 5)
            return std::nullopt;
        for (char c : port) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        return host;
    }

}

bool ServerAddress::IsLoopbackHost(std::string_view host)
{
    return host == "::1" || EqualsIgnoringCase(host, "localhost") || IsDottedLoopback(host);
}

ServerAddress::Checked ServerAddress::Check(std::string_view url)
{
    auto refused = [](std::string why) { return Checked { std::nullopt, std::move(why) }; };
    bool secure = false;
    std::size_t afterScheme = 0;
    if (url.starts_with("http://")) {
        afterScheme = 7;
    } else if (url.starts_with("https://")) {
        afterScheme = 8;
        secure = true;
    } else {
        return refused("the server address must start with https:// (or http:// for this machine)");
    }
    while (url.size() > afterScheme && url.back() == '/')
        url.remove_suffix(1);
    std::string_view rest = url.substr(afterScheme);
    // Request paths are appended to the base URL, so a "?" or "#" here would swallow them.
    if (rest.empty() || rest.front() == '/' || rest.find_first_of("?#@ \\\t\r\n") != std::string_view::npos)
        return refused("the server address must be a plain base URL: scheme, host, optional port and path");
    auto host = HostOf(rest.substr(0, rest.find('/')));
    if (!host)
        return refused("the server address has no valid host and port");
    if (!secure && !IsLoopbackHost(*host))
        return refused("plain http:// is only for a server on this machine (127.0.0.1, ::1, localhost); use https:// for " + std::string(*host));
    return Checked { std::string(url), {} };
}

}

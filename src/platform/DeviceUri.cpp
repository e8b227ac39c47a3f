/*
 * Turns text into URIs that can be handed to the system and tells which links may be opened.
 * MailtoUri normalises the line breaks of the body first and then percent-encodes it, so each
 * break arrives as %0D%0A. All checks work on single ASCII bytes, independent of the locale.
 */
#include "platform/DeviceUri.h"

namespace chainly {

namespace {

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsUnreserved(char c)
{
    return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Lone LF and lone CR both become CRLF, as mail bodies in a mailto: URI want.
std::string WithCrlf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of an existing CRLF pair, which would otherwise come out as two line
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}

std::string PercentEncode(std::string_view text, std::string_view keep)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
            out += c;
            continue;
        }
        // A plain char may be signed, and a negative value would index outside the hex table. The
        // byte 0xC3 becomes "%C3": 0xC3 >> 4 is 12 and 0xC3 & 0x0F is 3.
        auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

std::string MailtoUri(std::string_view recipient, std::string_view subject, std::string_view body)
{
    std::string uri = "mailto:" + PercentEncode(recipient, "@");
    // The first part present takes '?' and a following one '&', so a body without a subject still
    // starts with '?'.
    char joiner = '?';
    if (!subject.empty()) {
        uri += joiner;
        uri += "subject=" + PercentEncode(subject);
        joiner = '&';
    }
    if (!body.empty()) {
        uri += joiner;
        uri += "body=" + PercentEncode(WithCrlf(body));
    }
    return uri;
}

bool IsWebOrMailLink(std::string_view url)
{
    // Compares only the start of url and lowers only its letters, so the schemes passed in must be
    // lower case.
    auto hasScheme = [&](std::string_view scheme) {
        if (url.size() < scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i])
                return false;
        }
        return true;
    };
    return hasScheme("https://") || hasScheme("http://") || hasScheme("mailto:");
}

}

/*
 * Splits a multipart/form-data body into named parts in one forward pass. Boundary takes the
 * separator from the Content-Type header, and Parse needs it to find the parts. Within Parse the
 * cursor "at" moves from a delimiter over the part's header lines to its content, which runs up to
 * the next delimiter and is copied unchanged. A framing error, a part without a name or an
 * exceeded limit discards the parts already read.
 */
#include "MultipartForm.h"

#include "HttpHeaders.h"

#include <algorithm>

#include <strings.h>

namespace chainly {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    // The size test comes first because a string_view need not end in a null, and strncasecmp
    // could read past it.
    return s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// The value of one parameter of a header (`name=value` or `name="value"`), after the first ';'.
std::optional<std::string> Parameter(std::string_view header, std::string_view name)
{
    std::size_t i = header.find(';');
    if (i == std::string_view::npos)
        return std::nullopt;
    ++i;
    // Each round reads one whole parameter, wanted or not, so a ';' inside quotes does not split
    // it: in `form-data; name="a;b"; filename=x` the second round starts at filename.
    while (i < header.size()) {
        while (i < header.size() && (header[i] == ' ' || header[i] == '\t' || header[i] == ';'))
            ++i;
        const auto eq = header.find('=', i);
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = HttpHeaders::TrimSpace(header.substr(i, eq - i));
        i = eq + 1;
        while (i < header.size() && (header[i] == ' ' || header[i] == '\t'))
            ++i;
        std::string value;
        if (i < header.size() && header[i] == '"') {
            for (++i; i < header.size() && header[i] != '"'; ++i) {
                // A backslash makes the next character literal, so an escaped quote joins the
                // value instead of ending it.
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value += header[i];
            }
            if (i >= header.size())
                return std::nullopt; // an unclosed quote
            ++i;
        } else {
            // For the last parameter find gives npos, which min turns into the end of the header.
            const auto semicolon = std::min(header.find(';', i), header.size());
            value = std::string(HttpHeaders::TrimSpace(header.substr(i, semicolon - i)));
            i = semicolon;
        }
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    }
    return std::nullopt;
}

}

std::optional<std::string> MultipartForm::Boundary(std::string_view contentType)
{
    if (!StartsWithNoCase(HttpHeaders::TrimSpace(contentType), "multipart/form-data"))
        return std::nullopt;
    auto boundary = Parameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary)
        return std::nullopt;
    return boundary;
}

std::optional<std::vector<MultipartForm::Part>> MultipartForm::Parse(std::string_view body, std::string_view boundary)
{
    if (boundary.empty() || boundary.size() > kMaxBoundary)
        return std::nullopt;
    const std::string dash = "--" + std::string(boundary);
    const std::string delimiter = "\r\n" + dash;
    std::vector<Part> parts;

    // The preamble may be empty, so the first delimiter may lack its line break.
    std::size_t at = 0;
    if (body.substr(0, dash.size()) != dash) {
        const auto first = body.find(delimiter);
        if (first == std::string_view::npos)
            return std::nullopt;
        // Skips the line break, so that in both cases "at" points to the dashes of the delimiter.
        at = first + 2;
    }
    at += dash.size();
    for (;;) {
        // After a delimiter: "--" closes the body, else a line break opens the next part.
        if (body.substr(at, 2) == "--")
            return parts;
        // Whitespace may stand before the line break (RFC 2046's transport padding).
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t'))
            ++at;
        if (body.substr(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        // Tested only when another part opens, so a body of exactly 64 parts still passes.
        if (parts.size() == kMaxParts)
            return std::nullopt;

        const auto headersEnd = body.find("\r\n\r\n", at);
        // A part without headers starts with the empty line itself; headersEnd would then point to
        // a later one, possibly inside the content.
        const bool noHeaders = body.substr(at, 2) == "\r\n";
        if (!noHeaders && (headersEnd == std::string_view::npos || headersEnd - at > kMaxPartHeaders))
            return std::nullopt;
        // The + 2 keeps the last field's line break, so the search for a line end in the loop
        // below always succeeds.
        const std::string_view headers = noHeaders ? std::string_view() : body.substr(at, headersEnd + 2 - at);
        at = noHeaders ? at + 2 : headersEnd + 4;

        Part part;
        bool named = false;
        for (std::size_t line = 0; line < headers.size();) {
            const auto end = headers.find("\r\n", line);
            const std::string_view field = headers.substr(line, end - line);
            line = end + 2;
            if (StartsWithNoCase(field, "Content-Disposition:")) {
                // 20 is the length of "Content-Disposition:".
                const std::string_view value = HttpHeaders::TrimSpace(field.substr(20));
                if (!StartsWithNoCase(value, "form-data"))
                    return std::nullopt;
                auto name = Parameter(value, "name");
                if (!name)
                    return std::nullopt;
                part.name = std::move(*name);
                named = true;
            }
        }
        if (!named)
            return std::nullopt;

        // The line break before the boundary belongs to the delimiter: "hi\r\n--abc" gives the
        // content "hi". Empty content is allowed and leaves contentEnd equal to "at".
        const auto contentEnd = body.find(delimiter, at);
        if (contentEnd == std::string_view::npos)
            return std::nullopt;
        part.content = std::string(body.substr(at, contentEnd - at));
        parts.push_back(std::move(part));
        // Leaves "at" just past the boundary, where the top of the loop expects it.
        at = contentEnd + delimiter.size();
    }
}

}

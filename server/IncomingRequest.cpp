/*
 * Turns the text of a request head into an IncomingRequest. The request line is cut at its first
 * and last space, then every field line at its first colon, until an empty line ends the fields.
 * One malformed line gives none for the whole head, so no partial request comes out. The body and
 * the remote address are left empty here.
 */
#include "IncomingRequest.h"

#include "PercentEncoding.h"

namespace chainly {

std::string IncomingRequest::DecodePath(std::string_view target)
{
    // Cut before decoding, so an encoded "%3F" stays in the path instead of starting a query.
    target = target.substr(0, target.find('?'));
    return PercentEncoding::Decode(target, false);
}

std::optional<IncomingRequest> IncomingRequest::ParseHead(std::string_view head)
{
    IncomingRequest r;
    std::size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = head.substr(0, lineEnd);
    const auto firstSpace = line.find(' ');
    const auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == 0 || lastSpace == firstSpace)
        return std::nullopt;
    r.method = std::string(line.substr(0, firstSpace));
    r.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    const std::string_view version = line.substr(lastSpace + 1);
    if (version == "HTTP/1.1")
        r.version = 11;
    else if (version == "HTTP/1.0")
        r.version = 10;
    else
        return std::nullopt;
    // Cutting at the outer spaces leaves extra ones inside the target: "GET /a b HTTP/1.1" yields
    // "/a b" and is refused.
    if (r.target.empty() || r.target.find(' ') != std::string::npos)
        return std::nullopt;
    r.path = DecodePath(r.target);

    for (std::size_t at = lineEnd + 2; at < head.size();) {
        lineEnd = head.find("\r\n", at);
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view field = head.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (field.empty())
            break;
        const auto colon = field.find(':');
        // A line folded onto the one before (obsolete) or without a name is no field.
        if (colon == std::string_view::npos || colon == 0 || field.front() == ' ' || field.front() == '\t'
            || field.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
            return std::nullopt;
        r.headers.Add(std::string(field.substr(0, colon)), std::string(HttpHeaders::TrimSpace(field.substr(colon + 1))));
    }
    return r;
}

}

#pragma once

#include <string>
#include <string_view>

namespace chainly {

// RFC 3986 percent-encoding of UTF-8 bytes; only unreserved characters and those in `keep` stay.
std::string PercentEncode(std::string_view text, std::string_view keep = {});

// mailto: URI (RFC 6068); the body's line breaks are sent as CRLF. Empty parts are left out.
std::string MailtoUri(std::string_view recipient, std::string_view subject, std::string_view body);

// An http, https or mailto link, the only kinds the game hands to the system (case-insensitive scheme).
bool IsWebOrMailLink(std::string_view url);

}

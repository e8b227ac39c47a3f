/*
 * Picks one named field out of a request body, choosing the parser from the start of the content
 * type. In both formats the first field of that name wins.
 */
#include "FormBody.h"

#include "MultipartForm.h"
#include "PercentEncoding.h"

#include <algorithm>

#include <strings.h>

namespace chainly {

std::string FormBody::PercentDecode(std::string_view text) { return PercentEncoding::Decode(text, true); }

std::optional<std::string> FormBody::UrlEncodedField(std::string_view form, std::string_view name)
{
    for (std::size_t at = 0; at <= form.size();) {
        auto end = form.find('&', at);
        if (end == std::string_view::npos)
            end = form.size();
        const std::string_view pair = form.substr(at, end - at);
        // After the last pair this lands one past the size, which ends the loop.
        at = end + 1;
        const auto eq = pair.find('=');
        const std::string key = PercentDecode(pair.substr(0, eq));
        // Names are compared decoded. A pair without "=" yields an empty value rather than none,
        // and the empty pair in "a=1&&b=2" is skipped.
        if (!pair.empty() && key == name)
            return eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
    }
    return std::nullopt;
}

FormBody::Field FormBody::Find(std::string_view contentType, std::string_view body, std::string_view name)
{
    Field field;
    while (!contentType.empty() && contentType.front() == ' ')
        contentType.remove_prefix(1);
    // The view need not end in a zero byte, so the comparison is capped at its size; the length
    // test then refuses a mere prefix such as "multi".
    if (strncasecmp(contentType.data(), "multipart/form-data", std::min<std::size_t>(contentType.size(), 19)) == 0 && contentType.size() >= 19) {
        const auto boundary = MultipartForm::Boundary(contentType);
        const auto parts = boundary ? MultipartForm::Parse(body, *boundary) : std::nullopt;
        // A missing boundary counts as malformed too.
        if (!parts) {
            field.malformed = true;
            return field;
        }
        for (const auto& part : *parts) {
            if (part.name == name) {
                field.value = part.content;
                break;
            }
        }
        return field;
    }
    if (contentType.size() >= 33 && strncasecmp(contentType.data(), "application/x-www-form-urlencoded", 33) == 0)
        field.value = UrlEncodedField(body, name);
    // Any other content type ends here with no value and malformed false.
    return field;
}

}

/*
 * Encodes form fields as a query string, a URL-encoded body or a multipart body. For chooses
 * between the two body forms by the request's body setting alone and does not look at its method.
 * Fields are written in the order given, and repeated names are all kept.
 */
#include "platform/HttpForm.h"

#include "platform/DeviceUri.h"

namespace chainly {

std::string HttpForm::UrlEncoded(const std::vector<HttpField>& fields)
{
    std::string out;
    for (const auto& field : fields) {
        // Each field adds at least its '=', so the text is empty only before the first one, even
        // when names are empty.
        if (!out.empty())
            out += '&';
        out += PercentEncode(field.name);
        out += '=';
        out += PercentEncode(field.value);
    }
    return out;
}

std::string HttpForm::WithQuery(const std::string& url, const std::vector<HttpField>& fields)
{
    if (fields.empty())
        return url;
    return url + (url.find('?') == std::string::npos ? '?' : '&') + UrlEncoded(fields);
}

HttpForm::Body HttpForm::Multipart(const std::vector<HttpField>& fields, std::uint64_t seed)
{
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string boundary = "----chainly";
    // Adds 12 characters and leaves the seed advanced, so a second call continues the sequence.
    // The same seed and fields give the same boundary. The high bits are used because the low bits
    // of such a generator repeat quickly.
    auto grow = [&] {
        for (int i = 0; i < 12; ++i, seed = seed * 6364136223846793005ull + 1442695040888963407ull)
            boundary += DIGITS[(seed >> 33) % 36];
    };
    grow();
    auto clashes = [&] {
        for (const auto& field : fields) {
            if (field.value.find(boundary) != std::string::npos || field.name.find(boundary) != std::string::npos)
                return true;
        }
        return false;
    };
    // This ends because the boundary gets longer each time and at some point exceeds the longest
    // name or value.
    while (clashes())
        grow();

    Body body { "multipart/form-data; boundary=" + boundary, {} };
    for (const auto& field : fields) {
        // Quotes and line breaks cannot stand in a quoted name; percent-encode them as browsers do.
        std::string name;
        for (char c : field.name) {
            if (c == '"')
                name += "%22";
            else if (c == '\r')
                name += "%0D";
            else if (c == '\n')
                name += "%0A";
            else
                name += c;
        }
        body.bytes += "--" + boundary + "\r\n";
        body.bytes += "Content-Disposition: form-data; name=\"" + name + "\"\r\n";
        body.bytes += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
        // The value goes in unescaped, which is why the boundary must not occur in it.
        body.bytes += field.value;
        body.bytes += "\r\n";
    }
    body.bytes += "--" + boundary + "--\r\n";
    return body;
}

HttpForm::Body HttpForm::For(const HttpRequest& request, std::uint64_t seed)
{
    if (request.body == HttpBody::Multipart)
        return Multipart(request.fields, seed);
    return { "application/x-www-form-urlencoded", UrlEncoded(request.fields) };
}

}

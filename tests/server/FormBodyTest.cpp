/*
 * Checks how a named field is found in a request body. The content type decides the path: a
 * URL-encoded body is split and unescaped, while a multipart body is cut at the boundary its type
 * names. MultipartForm is tested first on its own, for framing, bounds and the boundary, and then
 * through FormBody, which also tells a missing field from a broken body.
 */
#include "FormBody.h"
#include "MultipartForm.h"

#include "platform/HttpForm.h"

#include <gtest/gtest.h>

namespace chainly::testing {
namespace {

TEST(MultipartFormTest, ReadsTheFieldsOfWellFramedBodiesAndRefusesBrokenOnes)
{
    const std::string b = "XyZ";
    // A complete part ending in its line break but without a closing boundary, so that cases can
    // add another part or the end, or leave the end out.
    const std::string part = "--XyZ\r\nContent-Disposition: form-data; name=\"params\"\r\nContent-Type: text/plain\r\n\r\nQUJD\r\n";
    struct Case {
        const char* what;
        std::string body;
        bool parsed;
        std::vector<std::pair<std::string, std::string>> parts;
    };
    // The line break before a boundary belongs to the framing, so the file's content is line1, a
    // break and line2 with no break after it. A line such as --XyZa only begins like the boundary
    // and stays content. A semicolon inside quotes does not end a parameter. A framing error
    // refuses the whole body: the case with no closing boundary yields nothing, though its one
    // part is complete.
    const Case cases[] = {
        { "one part", part + "--XyZ--\r\n", true, { { "params", "QUJD" } } },
        { "a preamble, and no line break after the end", "ignored\r\n" + part + "--XyZ--", true, { { "params", "QUJD" } } },
        { "two parts, the second a file", part + "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a;b.txt\"\r\n\r\nline1\r\nline2\r\n--XyZ--\r\n",
            true, { { "params", "QUJD" }, { "f", "line1\r\nline2" } } },
        { "an empty value", "--XyZ\r\nContent-Disposition: form-data; name=params\r\n\r\n\r\n--XyZ--\r\n", true, { { "params", "" } } },
        { "a content holding a boundary-like line", "--XyZ\r\nContent-Disposition: form-data; name=\"v\"\r\n\r\n--XyZa\r\n--XyZ--\r\n", true,
            { { "v", "--XyZa" } } },
        { "a quoted name with an escaped quote", "--XyZ\r\nContent-Disposition: form-data; name=\"a\\\"b\"\r\n\r\n1\r\n--XyZ--\r\n", true,
            { { "a\"b", "1" } } },
        { "no closing boundary", part, false, {} },
        { "cut in a part's headers", "--XyZ\r\nContent-Disposition: form-data; name=\"params\"", false, {} },
        { "a part without a name", "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--\r\n", false, {} },
        { "not form-data", "--XyZ\r\nContent-Disposition: attachment; name=\"x\"\r\n\r\nx\r\n--XyZ--\r\n", false, {} },
        { "another boundary", "--Other\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nx\r\n--Other--\r\n", false, {} },
        { "an unclosed quote", "--XyZ\r\nContent-Disposition: form-data; name=\"x\r\n\r\nx\r\n--XyZ--\r\n", false, {} },
        { "part headers past the bound", "--XyZ\r\nContent-Disposition: form-data; name=\"x\"\r\nX: " + std::string(3000, 'a') + "\r\n\r\nx\r\n--XyZ--\r\n",
            false, {} },
        { "empty", "", false, {} },
    };
    for (const auto& c : cases) {
        auto parts = MultipartForm::Parse(c.body, b);
        // A refused body has no value to look into, so the loop moves on once the refusal is
        // confirmed.
        ASSERT_EQ(parts.has_value(), c.parsed) << c.what;
        if (!parts)
            continue;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(parts->size(), c.parts.size()) << c.what;
        for (std::size_t i = 0; i < parts->size(); ++i) {
            EXPECT_EQ((*parts)[i].name, c.parts[i].first) << c.what;
            EXPECT_EQ((*parts)[i].content, c.parts[i].second) << c.what;
        }
    }
}

TEST(MultipartFormTest, BoundedInParts)
{
    std::string body;
    // The <= makes one part more than kMaxParts. With the closing boundary added below the framing
    // is sound, so only the count can cause the refusal.
    for (std::size_t i = 0; i <= MultipartForm::kMaxParts; ++i)
        body += "--B\r\nContent-Disposition: form-data; name=\"p" + std::to_string(i) + "\"\r\n\r\nv\r\n";
    EXPECT_FALSE(MultipartForm::Parse(body + "--B--\r\n", "B"));
}

TEST(MultipartFormTest, BoundaryComesFromTheContentType)
{
    // The type is matched without regard to case, and a quoted boundary may hold a space and a
    // semicolon. A boundary that is missing or empty, or a type other than form-data, gives none.
    const struct {
        const char* type;
        std::optional<std::string> boundary;
    } cases[] = {
        { "multipart/form-data; boundary=----chainlyabc", "----chainlyabc" },
        { "Multipart/Form-Data; charset=utf-8; boundary=\"a b;c\"", "a b;c" },
        { "multipart/form-data;boundary=x", "x" },
        { "multipart/form-data", std::nullopt },
        { "multipart/form-data; boundary=", std::nullopt },
        { "multipart/mixed; boundary=x", std::nullopt },
        { "application/x-www-form-urlencoded", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultipartForm::Boundary(c.type), c.boundary) << c.type;
    }
    // 71 characters is one more than the MIME standard allows in a boundary.
    EXPECT_FALSE(MultipartForm::Boundary("multipart/form-data; boundary=" + std::string(71, 'x')));
}

TEST(FormBodyTest, FindsAFieldByTheBodysType)
{
    // Built by the game's own form writer, so writer and reader are checked against each other.
    // The later case without the field passes the same 7, and its body has to fit the boundary in
    // game.contentType.
    const HttpForm::Body game = HttpForm::Multipart({ { "params", "QUJD+/==" }, { "x", "1" } }, 7);
    // In a URL-encoded body a bare plus reads as a space, so Base64 text must arrive with its plus
    // as %2B to survive. A name must match whole: neither paramsX nor xparams counts as params. A
    // field without a value is found as empty text, which differs from not being found.
    const struct {
        const char* what;
        std::string type;
        std::string body;
        std::optional<std::string> value;
        bool malformed;
    } cases[] = {
        { "URL-encoded", "application/x-www-form-urlencoded", "a=1&params=QUJD%2B%2F%3D%3D", "QUJD+/==", false },
        { "URL-encoded, the first of two", "application/x-www-form-urlencoded; charset=utf-8", "params=first&params=second", "first", false },
        { "a plus is a space", "application/x-www-form-urlencoded", "params=a+b", "a b", false },
        { "without a value", "application/x-www-form-urlencoded", "params", "", false },
        { "a broken escape stays as it is", "application/x-www-form-urlencoded", "params=%zz%4", "%zz%4", false },
        { "absent", "application/x-www-form-urlencoded", "paramsX=1&xparams=2", std::nullopt, false },
        { "the game's multipart", game.contentType, game.bytes, "QUJD+/==", false },
        { "multipart without the field", game.contentType, HttpForm::Multipart({ { "x", "1" } }, 7).bytes, std::nullopt, false },
        { "multipart, broken", game.contentType, game.bytes.substr(0, 30), std::nullopt, true },
        { "another type", "text/plain", "params=x", std::nullopt, false },
        { "no type", "", "params=x", std::nullopt, false },
    };
    for (const auto& c : cases) {
        const FormBody::Field f = FormBody::Find(c.type, c.body, "params");
        EXPECT_EQ(f.value, c.value) << c.what;
        // Only the cut multipart body is malformed; an absent field or an unhandled type just
        // gives no value.
        EXPECT_EQ(f.malformed, c.malformed) << c.what;
    }
}

}
}

/*
 * Checks the two encodings of a list of form fields, first as text and then through a local HTTP
 * server that decodes them. HttpForm::For chooses the encoding by the request's body kind and
 * returns the bytes together with the content type the receiver needs to read them. The number
 * passed along seeds the multipart boundary, so equal seeds let a test predict it.
 */
#include "platform/HttpForm.h"

#include "net/LocalServers.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

TEST(HttpFormTest, UrlEncodesAllButTheUnreservedBytes)
{
    struct Case {
        std::vector<HttpField> fields;
        const char* encoded;
    };
    // An = or & inside a name or value is escaped, so it cannot be taken for a separator. An empty
    // value still leaves its name and the =.
    const Case cases[] = {
        { {}, "" },
        { { { "params", "eyJhIjoxfQ==" } }, "params=eyJhIjoxfQ%3D%3D" },
        { { { "a b", "x&y=z" }, { "k", "-._~" } }, "a%20b=x%26y%3Dz&k=-._~" },
        { { { "name", "\xED\x95\x9C" } }, "name=%ED%95%9C" },
        { { { "empty", "" } }, "empty=" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpForm::UrlEncoded(c.fields), c.encoded);
    EXPECT_EQ(HttpForm::WithQuery("http://h/p", { { "a", "1" } }), "http://h/p?a=1");
    // A URL that already has a query is continued with &, not with a second ?.
    EXPECT_EQ(HttpForm::WithQuery("http://h/p?x=0", { { "a", "1" } }), "http://h/p?x=0&a=1");
    EXPECT_EQ(HttpForm::WithQuery("http://h/p", {}), "http://h/p");
}

TEST(HttpFormTest, ABoundaryNeverAppearsInsideAValue)
{
    const HttpForm::Body first = HttpForm::Multipart({ { "a", "1" } }, 42);
    const std::string boundary = first.contentType.substr(first.contentType.find('=') + 1);
    // A value that holds the boundary the seed would give forces a longer one.
    const HttpForm::Body body = HttpForm::Multipart({ { "a", "--" + boundary + "--" } }, 42);
    const std::string longer = body.contentType.substr(body.contentType.find('=') + 1);
    EXPECT_NE(longer, boundary);
    EXPECT_EQ(body.bytes.find("--" + longer), 0u);
    // One field means two delimiters. Searching from just past the opening one, the next hit must
    // already be the closing one; an earlier hit would lie inside the value. The 2 steps over the
    // leading dashes.
    EXPECT_EQ(body.bytes.find(longer, longer.size() + 2), body.bytes.rfind("--" + longer + "--") + 2);
}

// What a real server reads back from the bodies, both kinds, with awkward values.
TEST(HttpFormTest, AServerReadsBackEveryFieldOfEitherForm)
{
    test::LocalHttpServer server;
    server.Route("/echo", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    ASSERT_TRUE(server.Start());
    const std::vector<HttpField> fields { { "params", "eyJhIjoxfQ==" }, { "text", "line\r\nbreak & \"quotes\" \xED\x95\x9C" }, { "empty", "" } };
    for (HttpBody kind : { HttpBody::UrlEncoded, HttpBody::Multipart }) {
        HttpRequest request { HttpMethod::Post, server.Url("/echo"), fields, kind };
        const HttpForm::Body body = HttpForm::For(request, 7);
        httplib::Client client(server.Url(""));
        auto res = client.Post("/echo", body.bytes, body.contentType);
        ASSERT_TRUE(res) << static_cast<int>(kind);
        ASSERT_EQ(res->status, 200);
        const test::SeenRequest seen = server.Seen().back();
        // The server files multipart fields under parts and url-encoded ones under params.
        const auto& got = kind == HttpBody::Multipart ? seen.parts : seen.params;
        for (const HttpField& field : fields) {
            auto it = got.find(field.name);
            ASSERT_NE(it, got.end()) << field.name;
            EXPECT_EQ(it->second, field.value) << field.name;
        }
    }
}

}
}

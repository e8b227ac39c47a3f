/*
 * Exercises the curl-based HTTP client over real sockets against small servers on this machine. A
 * test sends a request with a completion that writes into an Outcome, then pumps the client until
 * that completion has run, since completions run only while pumping. What the server recorded
 * shows how the request travelled, and the Outcome shows how the answer or failure came back.
 * Later tests cover size limits, time-outs, cancelling and TLS with a certificate made on the
 * spot.
 */
#include "platform/CurlHttp.h"

#include "net/LocalServers.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace chainly {
namespace {

    using test::LocalHttpServer;
    using test::SilentServer;
    using test::WaitFor;

    // The response stays empty until the completion runs, and the count reveals a completion that
    // runs twice or not at all.
    struct Outcome {
        std::optional<HttpResponse> response;
        int calls { 0 };
    };

    // The completion holds a reference, so the Outcome must outlive the request or the request
    // must be cancelled first.
    Http::Completion Into(Outcome& outcome)
    {
        return [&outcome](const HttpResponse& response) {
            outcome.response = response;
            ++outcome.calls;
        };
    }

    // False means the wait ended with no completion. Tests assert on it before they read the
    // response, which would still be empty.
    bool PumpUntilDone(CurlHttp& http, const Outcome& outcome)
    {
        return WaitFor([&] { return outcome.calls > 0; }, [&] { http.PumpWaiting(10); });
    }

    class CurlHttpTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            server.Route("/echo", [](const httplib::Request& req, httplib::Response& res) {
                // Query and form fields arrive in params and multipart parts in files, so the sum
                // counts the fields whichever way they were sent.
                res.set_content("you sent " + std::to_string(req.params.size() + req.files.size()), "text/plain");
            });
            server.Route("/status/500", [](const httplib::Request&, httplib::Response& res) {
                res.status = 500;
                res.set_content("boom", "text/plain");
            });
            // The routes are in place before the server starts, so no request can meet a
            // half-built server.
            ASSERT_TRUE(server.Start());
        }

        // The log seam is set before the client is built and removed after it is destroyed, so
        // whatever the client logs lands in this log.
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        LocalHttpServer server;
        CurlHttp http;
    };

    TEST_F(CurlHttpTest, GetCarriesFieldsInTheQueryString)
    {
        Outcome outcome;
        // These characters have a meaning of their own in a query string: a bare & would split the
        // value in two and a bare + would be read as a space. The value survives only if it is
        // escaped.
        http.Send({ HttpMethod::Get, server.Url("/echo"), { { "params", "a b+c/=&" }, { "x", "1" } } }, Into(outcome));
        ASSERT_TRUE(PumpUntilDone(http, outcome));
        ASSERT_TRUE(outcome.response->IsSuccess());
        EXPECT_EQ(outcome.response->body, "you sent 2");
        auto seen = server.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].params.find("params")->second, "a b+c/=&");
    }

    TEST_F(CurlHttpTest, PostBodiesArriveAsTheirKind)
    {
        struct Case {
            HttpBody body;
            const char* contentType;
        };
        for (Case c : { Case { HttpBody::UrlEncoded, "application/x-www-form-urlencoded" },
                 Case { HttpBody::Multipart, "multipart/form-data" } }) {
            Outcome outcome;
            // Line breaks, quotes, & and = can each break one of the two encodings, and the
            // accented letter checks that UTF-8 bytes pass unchanged.
            std::string value = "line one\r\n\"quoted\" & más=";
            http.Send({ HttpMethod::Post, server.Url("/echo"), { { "params", value }, { "empty", "" } }, c.body }, Into(outcome));
            ASSERT_TRUE(PumpUntilDone(http, outcome));
            EXPECT_TRUE(outcome.response->IsSuccess());
            auto seen = server.Seen().back();
            // rfind from position 0 is a starts-with test; it is needed because a multipart header
            // goes on with its boundary.
            EXPECT_EQ(seen.contentType.rfind(c.contentType, 0), 0u) << seen.contentType;
            const auto& fields = c.body == HttpBody::Multipart ? seen.parts : seen.params;
            ASSERT_EQ(fields.count("params"), 1u);
            EXPECT_EQ(fields.find("params")->second, value);
            // A field with an empty value is still sent and not left out.
            EXPECT_EQ(fields.find("empty")->second, "");
            if (c.body == HttpBody::Multipart) {
                EXPECT_EQ(seen.partTypes.find("params")->second, "text/plain; charset=utf-8");
            }
        }
    }

    // A POST without fields must still tell the server that no body follows, or one side could
    // wait for the other.
    TEST_F(CurlHttpTest, EmptyPostSendsAZeroLength)
    {
        Outcome outcome;
        http.Send({ HttpMethod::Post, server.Url("/echo"), {} }, Into(outcome));
        ASSERT_TRUE(PumpUntilDone(http, outcome));
        EXPECT_TRUE(outcome.response->IsSuccess());
    }

    // An error status is still a finished exchange: completed is true and the status is kept, and
    // only IsSuccess says no. A connection that fails leaves completed false instead.
    TEST_F(CurlHttpTest, ErrorStatusCompletesWithItsBody)
    {
        Outcome outcome;
        http.Send({ HttpMethod::Post, server.Url("/status/500"), {} }, Into(outcome));
        ASSERT_TRUE(PumpUntilDone(http, outcome));
        EXPECT_TRUE(outcome.response->completed);
        EXPECT_EQ(outcome.response->status, 500);
        EXPECT_FALSE(outcome.response->IsSuccess());
    }

    TEST(CurlHttpLimits, AnswerLongerThanTheLimitFailsTheRequest)
    {
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        LocalHttpServer server;
        server.Route("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
        ASSERT_TRUE(server.Start());
        // The limit is inclusive: a 5000-byte answer passes at 5000 and fails at 4999. On failure
        // the body is empty, not cut to the first 4999 bytes.
        for (std::size_t limit : { std::size_t { 5000 }, std::size_t { 4999 } }) {
            CurlHttpSettings settings;
            settings.maxBodyBytes = limit;
            CurlHttp http(settings);
            Outcome outcome;
            http.Send({ HttpMethod::Get, server.Url("/big"), {} }, Into(outcome));
            ASSERT_TRUE(PumpUntilDone(http, outcome));
            EXPECT_EQ(outcome.response->IsSuccess(), limit == 5000) << limit;
            EXPECT_EQ(outcome.response->body.size(), limit == 5000 ? 5000u : 0u) << limit;
        }
    }

    // A hostile server may declare its length or stream without one: either way the default client
    // stops near a megabyte and says why, without holding the rest.
    TEST(CurlHttpLimits, DefaultLimitStopsALongAnswerDeclaredOrStreamed)
    {
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        LocalHttpServer server;
        const std::size_t limit = Http::MAX_ANSWER_BYTES;
        // set_content sends a Content-Length, so this answer announces that it is one byte too
        // long.
        server.Route("/declared", [&](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(limit + 1, '['), "application/json"); });
        server.Route("/streamed", [](const httplib::Request&, httplib::Response& res) {
            // Chunked sending announces no length, so the client can find out only by counting
            // what arrives.
            res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                // 15 MiB of empty arrays, unless the client hangs up first.
                if (offset >= (15u << 20))
                    sink.done();
                else
                    sink.write(std::string(64 * 1024, '[').data(), 64 * 1024);
                return true;
            });
        });
        // Exactly the limit, which must still pass.
        server.Route("/fits", [&](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(limit, ' '), "application/json"); });
        ASSERT_TRUE(server.Start());
        CurlHttp http;
        // One client serves all three in turn, so the last also shows that two broken-off answers
        // do not spoil the next request.
        for (const char* path : { "/declared", "/streamed", "/fits" }) {
            Outcome outcome;
            http.Send({ HttpMethod::Get, server.Url(path), {} }, Into(outcome));
            ASSERT_TRUE(PumpUntilDone(http, outcome)) << path;
            const bool fits = std::string_view(path) == "/fits";
            EXPECT_EQ(outcome.response->IsSuccess(), fits) << path;
            EXPECT_EQ(outcome.response->body.size(), fits ? limit : 0u) << path;
            if (!fits) {
                EXPECT_EQ(outcome.response->error, "answer longer than " + std::to_string(limit) + " bytes") << path;
            }
        }
    }

    TEST_F(CurlHttpTest, CompletionRunsOnlyFromPumpAndOnce)
    {
        Outcome outcome;
        // Nothing listens on this port, so the connection fails. The failure must still wait for a
        // pump, which the zero calls and one pending request below confirm.
        http.Send({ HttpMethod::Post, "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/", {} }, Into(outcome));
        EXPECT_EQ(outcome.calls, 0);
        EXPECT_EQ(http.PendingCount(), 1u);
        ASSERT_TRUE(PumpUntilDone(http, outcome));
        EXPECT_FALSE(outcome.response->completed);
        EXPECT_FALSE(outcome.response->error.empty());
        // Further pumps give a repeated completion the chance to show itself.
        for (int i = 0; i < 5; ++i)
            http.PumpWaiting(1);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(http.PendingCount(), 0u);
    }

    // A refused scheme still completes through the pump like any other failure. The file address
    // names a local path, so the empty body matters: nothing of it may be handed over.
    TEST_F(CurlHttpTest, OnlyHttpSchemesAreSpoken)
    {
        for (const char* url : { "file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/" }) {
            Outcome outcome;
            http.Send({ HttpMethod::Get, url, {} }, Into(outcome));
            ASSERT_TRUE(PumpUntilDone(http, outcome)) << url;
            EXPECT_FALSE(outcome.response->completed) << url;
            EXPECT_TRUE(outcome.response->body.empty()) << url;
        }
    }

    TEST_F(CurlHttpTest, RequestTimeOutEndsASilentExchange)
    {
        SilentServer silent;
        Outcome outcome;
        HttpRequest request { HttpMethod::Post, silent.Url("/"), { { "a", "1" } } };
        // The fraction has to survive the conversion for curl, where a time-out of zero means no
        // limit and this request would hang.
        request.timeoutSeconds = 0.2;
        http.Send(request, Into(outcome));
        ASSERT_TRUE(PumpUntilDone(http, outcome));
        EXPECT_FALSE(outcome.response->completed);
        EXPECT_NE(outcome.response->error.find("timed out"), std::string::npos) << outcome.response->error;
    }

    TEST_F(CurlHttpTest, CancelDisposesTheConnectionAndDropsTheCompletion)
    {
        SilentServer silent;
        Outcome outcome;
        HttpRequestId id = http.Send({ HttpMethod::Post, silent.Url("/"), { { "a", "1" } } }, Into(outcome));
        // Waits until the server has accepted, so that Cancel meets an open connection and not a
        // request that has yet to start.
        ASSERT_TRUE(WaitFor([&] { return silent.Accepted() == 1; }, [&] { http.PumpWaiting(10); }));
        http.Cancel(id);
        EXPECT_EQ(http.PendingCount(), 0u);
        // The server sees the connection close, which shows that Cancel gives up the socket as
        // well as the callback.
        EXPECT_TRUE(WaitFor([&] { return silent.HungUp() == 1; }, [&] { http.PumpWaiting(10); }));
        EXPECT_EQ(outcome.calls, 0);
    }

    TEST_F(CurlHttpTest, CompletionMayCancelAnotherFinishedRequest)
    {
        // Whichever finishes first cancels the other, even when both end in the same pump.
        int calls = 0;
        // Both ids are set before either completion can run, because completions wait for the pump
        // that comes after this loop.
        HttpRequestId ids[2] {};
        for (int i = 0; i < 2; ++i) {
            ids[i] = http.Send({ HttpMethod::Get, server.Url("/echo"), {} }, [&, i](const HttpResponse&) {
                ++calls;
                // 1 - i is the other request: 0 cancels 1 and 1 cancels 0.
                http.Cancel(ids[1 - i]);
            });
        }
        ASSERT_TRUE(WaitFor([&] { return calls > 0; }, [&] { http.PumpWaiting(10); }));
        // Gives the cancelled request ample time to complete wrongly before the count is checked.
        for (int i = 0; i < 20; ++i)
            http.PumpWaiting(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(http.PendingCount(), 0u);
    }

    // A throwaway self-signed certificate for 127.0.0.1.
    struct SelfSigned {
        // Both are owned here and freed in the destructor, so an instance must not be copied.
        EVP_PKEY* key { nullptr };
        X509* cert { nullptr };

        SelfSigned()
        {
            key = EVP_EC_gen("P-256");
            cert = X509_new();
            // The version field counts from zero, so 2 means version 3, the one that allows the
            // extensions added below.
            X509_set_version(cert, 2);
            ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
            // Valid from a minute ago until an hour from now, so the current time lies well
            // inside.
            X509_gmtime_adj(X509_getm_notBefore(cert), -60);
            X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
            X509_set_pubkey(cert, key);
            X509_NAME* name = X509_get_subject_name(cert);
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
            // Issuer and subject are the same name, as a self-signed certificate needs.
            X509_set_issuer_name(cert, name);
            X509V3_CTX ctx;
            X509V3_set_ctx_nodb(&ctx);
            X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
            for (auto [nid, value] : { std::pair { NID_subject_alt_name, "IP:127.0.0.1" }, std::pair { NID_basic_constraints, "critical,CA:TRUE" } }) {
                X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
                X509_add_ext(cert, ext, -1);
                // X509_add_ext stores a copy, so this one still has to be freed.
                X509_EXTENSION_free(ext);
            }
            // Signing comes last because the signature covers all the fields set above; a later
            // change would make it invalid.
            X509_sign(cert, key, EVP_sha256());
        }
        ~SelfSigned()
        {
            X509_free(cert);
            EVP_PKEY_free(key);
        }
        std::string Pem() const
        {
            BIO* bio = BIO_new(BIO_s_mem());
            PEM_write_bio_X509(bio, cert);
            char* data = nullptr;
            long size = BIO_get_mem_data(bio, &data);
            // The data pointer leads into the BIO's own memory, so the text is copied out before
            // the BIO is freed.
            std::string pem(data, static_cast<std::size_t>(size));
            BIO_free(bio);
            return pem;
        }
    };

    TEST(CurlHttpTls, CertificatesAreVerifiedAndAnExtraCaIsTrusted)
    {
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        SelfSigned identity;
        httplib::SSLServer tls(identity.cert, identity.key);
        // Declared after the certificate and the TLS server it uses, so it is destroyed before
        // them.
        LocalHttpServer server(&tls);
        server.Route("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        ASSERT_TRUE(server.Start());

        // The process id keeps test runs side by side from sharing a file.
        auto caFile = std::filesystem::temp_directory_path() / ("chainly-ca-" + std::to_string(::getpid()) + ".pem");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a client reads it.
        std::ofstream(caFile) << identity.Pem();

        struct Case {
            const char* name;
            std::string caFile;
            bool trusted;
        };
        for (const Case& c : { Case { "system trust only", "", false }, Case { "extra CA", caFile.string(), true } }) {
            CurlHttp http(CurlHttpSettings { c.caFile });
            // True for the empty path as well: with no extra CA asked for, none has failed to
            // load.
            EXPECT_TRUE(http.ExtraCaLoaded()) << c.name;
            Outcome outcome;
            http.Send({ HttpMethod::Get, server.Url("/hello", "https"), {} }, Into(outcome));
            ASSERT_TRUE(PumpUntilDone(http, outcome)) << c.name;
            // Same server and same certificate in both cases; only the added CA file turns a
            // refused connection into an accepted one.
            EXPECT_EQ(outcome.response->IsSuccess(), c.trusted) << c.name << ": " << outcome.response->error;
            if (c.trusted) {
                EXPECT_EQ(outcome.response->body, "hi");
            }
        }
        std::filesystem::remove(caFile);
    }

    // A missing CA file does not stop the client from being built. It is noted in the flag and in
    // the log, so the log seam has to be in place before the constructor runs.
    TEST(CurlHttpTls, UnreadableCaFileIsReported)
    {
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        CurlHttp http(CurlHttpSettings { "/nonexistent/chainly-ca.pem" });
        EXPECT_FALSE(http.ExtraCaLoaded());
        EXPECT_TRUE(log.Contains("extra CA file"));
    }

}
}

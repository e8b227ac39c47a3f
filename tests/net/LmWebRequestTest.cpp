/*
 * Checks how a download URL turns into a local file name, how a texture is preloaded into that
 * file, and how a form post reports its result. Requests go to a recording HTTP client behind a
 * seam, so they stay pending until the test answers them and pumps. Callbacks append to vectors,
 * which makes a missing or repeated report show up as a wrong length.
 */
#include "net/LmWebRequest.h"

#include "platform/FileSystem.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    // The query and fragment are cut before the last path segment is taken, so
    // "a.png?next=/b/c.png" gives a.png and not c.png. Backslashes are dropped: "..\..\evil.png"
    // collapses to "....evil.png". Other unusual bytes turn into one underscore apiece, so the two
    // bytes of é plus the space give "p___x.png".
    TEST(LmWebRequestLocalCopy, NameStaysAPlainFileOfItsOwn)
    {
        struct Case {
            const char* url;
            // Empty when the last segment cannot name a file, as with ".." or a URL ending in a
            // slash.
            std::optional<std::string> name;
        };
        const Case cases[] = {
            { "https://cdn.example/promo/icon_3.png", "remote_icon_3.png" },
            { "https://cdn.example/promo/icon_3.png?v=2", "remote_icon_3.png" },
            { "https://cdn.example/a.png?next=/b/c.png", "remote_a.png" },
            { "https://cdn.example/a.png#frag/x", "remote_a.png" },
            { "https://cdn.example\\/promo\\/b.png", "remote_b.png" },
            // Nothing a server names can leave the folder or replace the game's own files.
            { "https://cdn.example/..", std::nullopt },
            { "https://cdn.example/promo/", std::nullopt },
            { "https://cdn.example/promo/..\\..\\evil.png", "remote_....evil.png" },
            { "https://cdn.example/%2e%2e%2fevil", "remote__2e_2e_2fevil" },
            { "https://cdn.example/CustomPrefs.save", "remote_CustomPrefs.save" },
            { "https://cdn.example/p\xC3\xA9 x.png", "remote_p___x.png" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(LmWebRequest::LocalCopyName(c.url), c.name) << c.url;
    }

    class LmWebRequestTest : public ::testing::Test {
    protected:
        MemoryLog log;
        MemoryFileSystem files;
        DesktopReachability reachability;
        RecordingHttp http;
        // Seams are declared after the objects they are given and before web, so on destruction
        // web goes first, then the seams, then those objects.
        ScopedSeam<Log> logSeam { log };
        ScopedSeam<FileSystem> filesSeam { files };
        ScopedSeam<Reachability> reachabilitySeam { reachability };
        ScopedSeam<Http> httpSeam { http };
        LmWebRequest web;
    };

    TEST_F(LmWebRequestTest, PreloadDownloadsOnceAndServesTheCopyAfter)
    {
        std::vector<bool> reports;
        auto collect = [&](bool ok) { reports.push_back(ok); };
        // The escaped slash is turned into a plain one for the request while the query is kept;
        // the query is left out of the file name alone.
        web.PreloadTexture("https://cdn.example\\/icon.png?v=1", collect);
        ASSERT_EQ(http.sent.size(), 1u);
        EXPECT_EQ(http.sent[0].request.method, HttpMethod::Get);
        EXPECT_EQ(http.sent[0].request.url, "https://cdn.example/icon.png?v=1");
        EXPECT_TRUE(reports.empty());
        http.Answer(http.sent[0].id, 200, "PNGBYTES");
        http.Pump();
        EXPECT_EQ(reports, std::vector<bool> { true });
        EXPECT_EQ(files.files["remote_icon.png"], "PNGBYTES");

        // Another query part names the same copy: served at once, nothing fetched.
        web.PreloadTexture("https://cdn.example/icon.png?v=2", collect);
        // No pump comes before this check: a stored copy is reported from inside PreloadTexture
        // itself.
        EXPECT_EQ(reports, (std::vector<bool> { true, true }));
        EXPECT_EQ(http.sent.size(), 1u);
    }

    TEST_F(LmWebRequestTest, PreloadFailuresReportFalseAndStoreNothing)
    {
        struct Case {
            const char* name;
            std::function<void(HttpRequestId)> outcome;
            bool failWrite;
        };
        const Case cases[] = {
            { "HTTP error", [&](HttpRequestId id) { http.Answer(id, 404, "not found"); }, false },
            { "network error", [&](HttpRequestId id) { http.Fail(id); }, false },
            { "write fails", [&](HttpRequestId id) { http.Answer(id, 200, "PNG"); }, true },
        };
        for (const Case& c : cases) {
            files.failWrite = [&](const std::string&) { return c.failWrite; };
            std::vector<bool> reports;
            // Every pass uses the same URL, which works because a failed pass leaves no file. A
            // leftover copy would be served at once, and Last() would then return the previous
            // pass's request.
            web.PreloadTexture("https://cdn.example/a.png", [&](bool ok) { reports.push_back(ok); });
            c.outcome(http.Last()->id);
            http.Pump();
            EXPECT_EQ(reports, std::vector<bool> { false }) << c.name;
            EXPECT_FALSE(files.files.count("remote_a.png")) << c.name;
        }
        std::vector<bool> reports;
        // This URL yields no file name, so the failure is reported during the call, without an
        // answer or a pump.
        web.PreloadTexture("https://cdn.example/", [&](bool ok) { reports.push_back(ok); });
        EXPECT_EQ(reports, std::vector<bool> { false });
    }

    TEST_F(LmWebRequestTest, PostReportsTheBodyOfASuccessOnly)
    {
        struct Case {
            long status;
            std::optional<std::string> result;
        };
        for (Case c : { Case { 200, "body" }, Case { 500, std::nullopt } }) {
            std::vector<std::optional<std::string>> results;
            auto id = web.POST("https://promo.example/JSON/PrLog", LmWWW::Form { { "a", "1" } },
                [&](std::optional<std::string> body) { results.push_back(std::move(body)); }, 7);
            ASSERT_TRUE(id);
            EXPECT_DOUBLE_EQ(http.Last()->request.timeoutSeconds, 7.0);
            EXPECT_EQ(http.Last()->request.body, HttpBody::UrlEncoded);
            http.Answer(*id, c.status, "body");
            http.Pump();
            // The 500 answer carries the same text as the 200, yet its body must not reach the
            // caller.
            EXPECT_EQ(results, std::vector<std::optional<std::string>> { c.result }) << c.status;
        }

        // Offline, POST returns no id but still runs the callback once, before returning. The two
        // requests counted below are those of the loop.
        reachability.SetOffline(true);
        std::vector<std::optional<std::string>> results;
        auto id = web.POST("https://promo.example/JSON/PrLog", LmWWW::Form::object(),
            [&](std::optional<std::string> body) { results.push_back(std::move(body)); }, 7);
        EXPECT_FALSE(id);
        EXPECT_EQ(results, std::vector<std::optional<std::string>> { std::nullopt });
        EXPECT_EQ(http.sent.size(), 2u);
    }

}
}

/*
 * Drives FileAnalytics over an in-memory file system, a hand-moved clock and a captured log, then
 * parses back what it wrote. Send appends one JSON object per line; when a line would take the
 * file past its size limit, the file first moves to the old name and a new one starts. The static
 * Line function gives the same text that Send writes, so tests use it to plant leftovers from
 * earlier runs and to work out sizes.
 */
#include "platform/FileAnalytics.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace chainly {
namespace {

    // Parses each line as ordered_json, which keeps members in written order so that dump() can
    // show it. A line that is not valid JSON throws and fails the test, which is why the test with
    // a cut line splits the text itself.
    std::vector<nlohmann::ordered_json> Lines(const std::string& text)
    {
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    struct AnalyticsLogFixture : ::testing::Test {
        // 1767225600 is 2026-01-01T00:00:00Z, the time that events carry until a test advances the
        // clock.
        ManualClock clock { 1767225600 };
        ScopedSeam<Clock> clockSeam { clock };
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
        MemoryFileSystem files;
    };

    TEST(FileAnalyticsTime, IsUtcIso8601)
    {
        // Covers the epoch, a leap day in a century year, the last second of a year, and a time
        // before 1970, which must round down to the previous day and not toward zero.
        const std::vector<std::pair<std::int64_t, std::string>> cases = {
            { 0, "1970-01-01T00:00:00Z" },
            { 951782400, "2000-02-29T00:00:00Z" },
            { 1767225599, "2025-12-31T23:59:59Z" },
            { -1, "1969-12-31T23:59:59Z" },
        };
        for (const auto& [seconds, text] : cases)
            EXPECT_EQ(FileAnalytics::IsoTime(seconds), text) << seconds;
    }

    TEST_F(AnalyticsLogFixture, ALineCutShortByAKilledRunDoesNotSwallowTheNextEvent)
    {
        const std::string whole = FileAnalytics::Line(0, EventKind::Analytics, "RVComplete", {});
        // whole ends with a line break, so the file now holds one good line and 20 bytes with no
        // line end after them.
        files.files[FileAnalytics::FILE_NAME] = whole + whole.substr(0, 20); // the second write was cut
        FileAnalytics analytics(files);
        analytics.Send(EventKind::Analytics, "RVComplete", {});
        analytics.Send(EventKind::Analytics, "ad_impression", {});

        std::istringstream in(files.files[FileAnalytics::FILE_NAME]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // The four are the whole line, the fragment and the two new events. The fragment's missing
        // line end has to be supplied before the first event, or that event would join the
        // fragment and could not be parsed.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], whole.substr(0, 20)) << "the cut line is left as it was";
        EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "RVComplete");
        EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "ad_impression");
    }

    TEST_F(AnalyticsLogFixture, KeepsEveryEventAsAJsonLineWithItsParametersInOrder)
    {
        FileAnalytics analytics(files);
        analytics.Send(EventKind::Attribution, "af_ad_view", { { "af_adrev_ad_type", std::string("Reward") } });
        clock.Advance(2.0);
        // zeta before alpha shows that parameters are not sorted, 5000000000 does not fit in 32
        // bits, and 0.25 is exact in binary, so it prints without rounding.
        analytics.Send(EventKind::Analytics, "ad_impression",
            { { "zeta", std::string("z") }, { "alpha", std::int64_t { 5000000000 } }, { "value", 0.25 } });

        const auto lines = Lines(files.files[FileAnalytics::FILE_NAME]);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].dump(), R"({"time":"2026-01-01T00:00:00Z","kind":"attribution","event":"af_ad_view","params":{"af_adrev_ad_type":"Reward"}})");
        EXPECT_EQ(lines[1]["time"], "2026-01-01T00:00:02Z");
        EXPECT_EQ(lines[1]["kind"], "analytics");
        EXPECT_EQ(lines[1]["params"].dump(), R"({"zeta":"z","alpha":5000000000,"value":0.25})");
    }

    TEST_F(AnalyticsLogFixture, TextThatCouldBreakTheLineIsEscaped)
    {
        FileAnalytics analytics(files);
        // A raw line break would split the record in two, FF is not valid UTF-8 and becomes
        // U+FFFD, and JSON has no infinity, so that value is written as null.
        analytics.Send(EventKind::Analytics, "a\"b\nc", { { "k\"}", std::string("line\none\\ \xff") }, { "inf", std::numeric_limits<double>::infinity() } });
        const std::string& text = files.files[FileAnalytics::FILE_NAME];
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
        const auto lines = Lines(text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"], "a\"b\nc");
        EXPECT_EQ(lines[0]["params"]["k\"}"], "line\none\\ \xEF\xBF\xBD");
        EXPECT_TRUE(lines[0]["params"]["inf"].is_null());
    }

    TEST_F(AnalyticsLogFixture, AFullLogMovesAsideAndOnlyOneOldFileIsKept)
    {
        const std::size_t line = FileAnalytics::Line(1767225600, EventKind::Analytics, "e1", {}).size();
        // An earlier run left two lines; a third would pass the limit.
        files.files[FileAnalytics::FILE_NAME] = FileAnalytics::Line(0, EventKind::Analytics, "e0", {}) + FileAnalytics::Line(0, EventKind::Analytics, "e0", {});
        // The limit is two and a half lines: two fit and a third does not. Lines for e0 to e3 are
        // equally long because the names and times have the same width.
        FileAnalytics analytics(files, line * 2 + line / 2);
        // The two lines already in the file count toward the limit, so this first event already
        // moves them aside.
        analytics.Send(EventKind::Analytics, "e1", {});
        EXPECT_EQ(Lines(files.files[FileAnalytics::OLD_FILE_NAME]).size(), 2u);
        ASSERT_EQ(Lines(files.files[FileAnalytics::FILE_NAME]).size(), 1u);
        // e2 still fits beside e1. e3 does not, so e1 and e2 move aside and replace the two e0
        // lines kept there.
        analytics.Send(EventKind::Analytics, "e2", {});
        analytics.Send(EventKind::Analytics, "e3", {});
        const auto old = Lines(files.files[FileAnalytics::OLD_FILE_NAME]);
        const auto current = Lines(files.files[FileAnalytics::FILE_NAME]);
        ASSERT_EQ(old.size(), 2u);
        EXPECT_EQ(old[0]["event"], "e1");
        EXPECT_EQ(old[1]["event"], "e2");
        ASSERT_EQ(current.size(), 1u);
        EXPECT_EQ(current[0]["event"], "e3");
        EXPECT_EQ(files.files.size(), 2u);
    }

    TEST_F(AnalyticsLogFixture, AFolderThatRefusesWritesLosesTheEventsOnly)
    {
        files.failWrite = [](const std::string&) { return true; };
        files.failRead = [](const std::string&) { return true; };
        FileAnalytics analytics(files, 64);
        for (int i = 0; i < 5; ++i)
            analytics.Send(EventKind::Analytics, "e", {});
        EXPECT_TRUE(files.files.empty());
        EXPECT_EQ(log.lines.size(), 1u) << "reported once, not per event";

        files.failWrite = nullptr; // the folder comes back
        // A failure does not switch the log off for good: this event is written, and the five lost
        // ones are not sent again.
        analytics.Send(EventKind::Analytics, "back", {});
        EXPECT_EQ(Lines(files.files[FileAnalytics::FILE_NAME]).size(), 1u);
    }

}
}

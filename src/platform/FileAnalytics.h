#pragma once

#include "platform/Analytics.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace chainly {

class FileSystem;

// Where no analytics service exists (desktop, browser) the events go to "analytics.jsonl" in the data
// folder, one JSON object a line: {"time", "kind", "event", "params"} with the parameters in order. A
// line that would take the file past the limit first moves it to "analytics.1.jsonl", so the log keeps
// at most one old file. A folder that refuses the write loses the event, never the game.
class FileAnalytics final : public Analytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr const char* OLD_FILE_NAME = "analytics.1.jsonl";
    static constexpr std::size_t DEFAULT_LIMIT { 1024 * 1024 };

    explicit FileAnalytics(FileSystem& files, std::size_t limitBytes = DEFAULT_LIMIT);

    void Send(EventKind kind, std::string_view name, const EventParams& params) override;

    // The JSON line of one event, with its newline.
    static std::string Line(std::int64_t unixSeconds, EventKind kind, std::string_view name, const EventParams& params);
    // "2026-01-01T00:00:00Z".
    static std::string IsoTime(std::int64_t unixSeconds);

private:
    FileSystem& m_files;
    std::size_t m_limit;
    std::size_t m_size { 0 };
    // The file ends in a line cut short (a run killed mid-write): the next event starts a new one.
    bool m_openLine { false };
    bool m_reportedFailure { false };
};

}

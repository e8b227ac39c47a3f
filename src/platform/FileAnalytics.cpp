/*
 * Turns each event into one line of JSON and appends it to a log that is moved aside when it would
 * outgrow its limit. The constructor measures the file left by an earlier run; from then on Send
 * keeps the size and the open-line flag itself instead of reading the file again. Both change only
 * after an append that worked, or after the full log was moved or removed.
 */
#include "platform/FileAnalytics.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace chainly {

FileAnalytics::FileAnalytics(FileSystem& files, std::size_t limitBytes)
    : m_files(files)
    , m_limit(limitBytes)
{
    // The size is read once; afterwards this log is the file's only writer.
    if (auto text = m_files.ReadFile(FILE_NAME)) {
        m_size = text->size();
        m_openLine = !text->empty() && text->back() != '\n';
    }
}

std::string FileAnalytics::IsoTime(std::int64_t unixSeconds)
{
    // Civil date from days since 1970-01-01 (H. Hinnant's algorithm), valid for any day.
    std::int64_t days = unixSeconds / 86400;
    std::int64_t secondOfDay = unixSeconds % 86400;
    // Division truncates toward zero, so times before 1970 need a floor: -1 gives day 0 and second
    // -1, corrected to day -1 and second 86399, which is 1969-12-31T23:59:59Z.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Counts from 0000-03-01, so a leap day falls at the end of its year. Day 0 gives z 719468,
    // era 4, doe 135080, yoe 369, doy 306 and mp 10: January 1, with the year raised by one to
    // 1970.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
        static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(secondOfDay / 3600),
        static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    return text;
}

std::string FileAnalytics::Line(std::int64_t unixSeconds, EventKind kind, std::string_view name, const EventParams& params)
{
    nlohmann::ordered_json event;
    event["time"] = IsoTime(unixSeconds);
    event["kind"] = kind == EventKind::Analytics ? "analytics" : "attribution";
    event["event"] = std::string(name);
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (const auto* text = std::get_if<std::string>(&value))
            fields[key] = *text;
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            fields[key] = *whole;
        else if (const double number = std::get<double>(value); std::isfinite(number))
            fields[key] = number;
        else
            fields[key] = nullptr; // JSON has no infinity
    }
    event["params"] = std::move(fields);
    // Text that is not UTF-8 is replaced rather than thrown over.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void FileAnalytics::Send(EventKind kind, std::string_view name, const EventParams& params)
{
    // With no clock installed, events are stamped 1970-01-01T00:00:00Z.
    const std::int64_t now = Clock::IsInstalled() ? Clock::Get().UnixSeconds() : 0;
    std::string line = Line(now, kind, name, params);
    // An empty log is never moved, so a single line longer than the limit is still written.
    if (m_size > 0 && m_size + line.size() > m_limit) {
        // When neither call works the size stays as it was: the event goes to the full log, and
        // the next one tries the move again.
        if (m_files.Rename(FILE_NAME, OLD_FILE_NAME) || m_files.Remove(FILE_NAME)) {
            m_size = 0;
            m_openLine = false;
        }
    }
    if (m_openLine)
        line.insert(line.begin(), '\n');
    if (!m_files.AppendToFile(FILE_NAME, line)) {
        // One warning for a run of failed writes; the next success arms it again.
        if (!m_reportedFailure)
            Log::Warning("Analytics log cannot be written; events are dropped");
        m_reportedFailure = true;
        return;
    }
    m_size += line.size();
    m_openLine = false;
    m_reportedFailure = false;
}

}

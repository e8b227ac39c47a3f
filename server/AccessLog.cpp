/*
 * Turns finished requests into single JSON lines and appends them to a file or standard output.
 * Open picks the target and must come before Write, which drops entries while there is no stream.
 * Format builds the text from its arguments alone, so only the output itself runs under the mutex.
 */
#include "AccessLog.h"

#include "envelope/CompactJson.h"
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace chainly {

bool AccessLog::Open(const std::string& target)
{
    if (target == "off")
        return true;
    if (target == "-") {
        m_file = stdout;
        return true;
    }
    m_file = std::fopen(target.c_str(), "a");
    // Only a stream opened here is closed by the destructor; stdout is left open.
    m_owned = m_file != nullptr;
    return m_file != nullptr;
}

AccessLog::~AccessLog()
{
    if (m_owned)
        std::fclose(m_file);
}

std::string AccessLog::Format(const Entry& e, long long unixSeconds)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    CompactJson::Value line = CompactJson::Value::object();
    line["time"] = stamp;
    line["remote"] = e.remote;
    line["method"] = e.method;
    // The path is the client's text: cut it so a long one cannot flood the log.
    line["path"] = e.path.size() > 200 ? e.path.substr(0, 200) : e.path;
    line["http"] = e.http;
    line["status"] = e.status;
    // Cuts the duration to three decimals without rounding: 1.23456 becomes 1234, then 1.234.
    line["ms"] = static_cast<double>(static_cast<long long>(e.milliseconds * 1000)) / 1000.0;
    return CompactJson::Print(line);
}

void AccessLog::Write(const Entry& entry)
{
    if (!m_file)
        return;
    // With no clock installed the line is stamped 1970-01-01T00:00:00Z.
    const std::string line = Format(entry, Clock::IsInstalled() ? Clock::Get().UnixSeconds() : 0) + "\n";
    std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

}

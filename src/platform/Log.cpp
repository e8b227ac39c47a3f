/*
 * Routes each log line to the installed log, or to a temporary stderr writer when none is
 * installed, and lets tests search the text a memory log has kept.
 */
#include "platform/Log.h"

#include <cstdio>

namespace chainly {

void Log::Emit(LogLevel level, std::string_view message)
{
    // Logging before the seam is installed goes to stderr rather than aborting.
    if (IsInstalled()) {
        Get().Write(level, message);
        return;
    }
    StderrLog fallback;
    fallback.Write(level, message);
}

void StderrLog::Write(LogLevel level, std::string_view message)
{
    const char* tag = level == LogLevel::Error ? "E" : level == LogLevel::Warning ? "W" : "I";
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[chainly %s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

bool MemoryLog::Contains(std::string_view fragment) const
{
    for (const auto& line : lines) {
        if (line.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}

#pragma once

#include "platform/Seam.h"

#include <string>
#include <string_view>
#include <vector>

namespace chainly {

enum class LogLevel { Info, Warning, Error };

// The platform log: plain text lines naming the event. Never given secrets.
class Log : public Seam<Log> {
public:
    virtual ~Log() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;

    static void Info(std::string_view message) { Emit(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Emit(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Emit(LogLevel::Error, message); }

private:
    static void Emit(LogLevel level, std::string_view message);
};

// Writes to standard error.
class StderrLog final : public Log {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Keeps the lines, for tests that check what was logged.
class MemoryLog final : public Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view message) override { lines.push_back({ level, std::string(message) }); }
    bool Contains(std::string_view fragment) const;

    std::vector<Line> lines;
};

}

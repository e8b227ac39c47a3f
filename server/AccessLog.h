#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace chainly {

// One JSON line per request: time, peer, method, path, HTTP status, game status and duration.
// Never the parameters: they hold device ids and the player's progress.
class AccessLog {
public:
    struct Entry {
        std::string remote;
        std::string method;
        std::string path;
        int http { 0 };
        int status { 0 }; // the game status, 0 when none was answered
        double milliseconds { 0 };
    };

    // "-" standard output, "off" nothing, else a file appended to. False when the file cannot open.
    bool Open(const std::string& target);
    ~AccessLog();
    void Write(const Entry& entry);
    static std::string Format(const Entry& entry, long long unixSeconds);

private:
    std::mutex m_mutex;
    std::FILE* m_file { nullptr };
    bool m_owned { false };
};

}

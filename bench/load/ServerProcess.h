#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace chainly {

// A chainly-server of our own on 127.0.0.1 and a free port, stopped by its PID.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // Starts the binary and waits (up to 20 s) for the line naming the port it listens on.
    bool Start(const std::string& binary, const std::string& dataDir, const std::vector<std::string>& dbArgs);
    // SIGTERM, then SIGKILL if it has not ended within ten seconds.
    void Stop();

    pid_t Pid() const { return m_pid; }

    // Starts a program with its standard output on a pipe whose read end is given back; -1 when it
    // could not start.
    static pid_t Spawn(const std::vector<std::string>& args, int& stdoutFd);
    int Port() const { return m_port; }

private:
    pid_t m_pid { -1 };
    int m_port { 0 };
};

}

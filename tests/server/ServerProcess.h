#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace chainly::testing {

// Runs a program with an argument list (no shell) and gives back its exit code and standard output.
struct RunResult {
    int exitCode { -1 };
    std::string out;
};

inline pid_t Spawn(const std::vector<std::string>& args, int& stdoutFd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    stdoutFd = fds[0];
    return pid;
}

// Waits at most the given time; the exit code, or none when the process is still running.
inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

inline RunResult RunProgram(const std::vector<std::string>& args)
{
    RunResult r;
    int fd = -1;
    const pid_t pid = Spawn(args, fd);
    if (pid < 0)
        return r;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    auto code = WaitExit(pid, std::chrono::seconds(60));
    if (!code) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    r.exitCode = code.value_or(-1);
    return r;
}

// A real chainly-server on 127.0.0.1 and a free port. Killed by its PID when the object goes,
// whatever the test did.
class ServerProcess {
public:
    bool Start(const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = { CHAINLY_SERVER_BIN, "serve", "--listen", "127.0.0.1:0" };
        args.insert(args.end(), extra.begin(), extra.end());
        m_pid = Spawn(args, m_stdout);
        if (m_pid < 0)
            return false;
        // The first line names the bound port: "listening on http://127.0.0.1:PORT ...".
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p { m_stdout, POLLIN, 0 };
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c;
            if (read(m_stdout, &c, 1) != 1)
                break;
            line.push_back(c);
        }
        const auto at = line.find("127.0.0.1:");
        if (at == std::string::npos)
            return false;
        m_port = std::atoi(line.c_str() + at + 10);
        m_banner = line;
        return m_port > 0;
    }

    // Sends the signal and waits for the exit; the exit code, or none when it would not stop.
    std::optional<int> Stop(int sig = SIGTERM)
    {
        if (m_pid <= 0)
            return std::nullopt;
        kill(m_pid, sig);
        auto code = WaitExit(m_pid, std::chrono::seconds(20));
        if (code)
            m_pid = -1;
        return code;
    }

    ~ServerProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout >= 0)
            close(m_stdout);
    }

    int Port() const { return m_port; }
    const std::string& Banner() const { return m_banner; }

private:
    pid_t m_pid { -1 };
    int m_stdout { -1 };
    int m_port { 0 };
    std::string m_banner;
};

}

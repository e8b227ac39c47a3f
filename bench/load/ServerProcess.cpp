/*
 * Runs a server binary as a child process and learns its port from its first line of output.
 * Start() has Spawn() put the child's standard output on a pipe, reads that pipe until a newline
 * or the deadline, and keeps the PID and port. Stop() ends and reaps that PID, so it must follow
 * even a Start() that returned false after the child was launched; the destructor sees to it.
 */
#include "ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace chainly {

pid_t ServerProcess::Spawn(const std::vector<std::string>& args, int& stdoutFd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Only the child may hold the write end, or the reader would never see end-of-file.
    close(fds[1]);
    stdoutFd = fds[0];
    return pid;
}

bool ServerProcess::Start(const std::string& binary, const std::string& dataDir, const std::vector<std::string>& dbArgs)
{
    std::vector<std::string> args = { binary, "serve", "--listen", "127.0.0.1:0", "--data-dir", dataDir, "--access-log", "off", "--rate-limit", "0" };
    args.insert(args.end(), dbArgs.begin(), dbArgs.end());
    int out = -1;
    m_pid = Spawn(args, out);
    if (out < 0)
        return false;
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_pid > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd pfd { out, POLLIN, 0 };
        char c;
        if (poll(&pfd, 1, 100) > 0 && read(out, &c, 1) == 1)
            line.push_back(c);
    }
    close(out);
    const auto at = line.find("127.0.0.1:");
    m_port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
    return m_pid > 0 && m_port > 0;
}

void ServerProcess::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // If the loop already reaped the child, this returns -1 rather than 0, and no SIGKILL goes
    // out.
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

}

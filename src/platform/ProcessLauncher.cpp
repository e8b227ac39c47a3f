#include "platform/ProcessLauncher.h"

#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace chainly {

bool PosixProcessLauncher::Launch(const std::vector<std::string>& argv)
{
    ReapFinished();
    if (argv.empty() || argv.front().empty())
        return false;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Only stdin, stdout and stderr go to the child: a browser or mail client started from here
    // can outlive the game and must not hold its sockets and files open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error(std::string("Could not start ") + argv.front() + ": " + std::strerror(rc));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void PosixProcessLauncher::ReapFinished()
{
    auto finished = [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // Gone already (reaped elsewhere) counts as finished too.
        return r == pid || (r < 0 && errno == ECHILD);
    };
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(), finished), m_children.end());
}

}

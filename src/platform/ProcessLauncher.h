#pragma once

#include "platform/Seam.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace chainly {

// Starts helper programs (the desktop opener) from an argument vector, never through a shell,
// and never waits for them: the frame must not block on a mail client starting up.
class ProcessLauncher : public Seam<ProcessLauncher> {
public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is looked up on PATH. False when the program could not be started.
    virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp with the caller's environment; the child gets no descriptor but 0, 1 and 2.
// Children that have ended are reaped without blocking at every launch (and whenever
// ReapFinished is called), so none linger as zombies.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    bool Launch(const std::vector<std::string>& argv) override;
    void ReapFinished();
    // Started and not yet reaped.
    const std::vector<pid_t>& children() const { return m_children; }

private:
    std::vector<pid_t> m_children;
};

// Keeps every argument vector it is given; starts nothing.
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    bool Launch(const std::vector<std::string>& argv) override
    {
        launches.push_back(argv);
        return succeed;
    }

    std::vector<std::vector<std::string>> launches;
    bool succeed { true };
};

}

#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace chainly {

// The fsyncs of one flush pass: the replaced files, then their folder. A pass runs either on the
// caller's thread or on a thread of its own, one pass at a time, so a frame can hand its writes
// over and go on while the disk catches up. The pass only syncs and closes descriptors; every
// rename and unlink stays with the owner, on its thread.
class DurableFlusher {
public:
    struct Pass {
        std::uint64_t id { 0 };
        // Name and descriptor of each file to sync; the pass closes the descriptors.
        std::vector<std::pair<std::string, int>> files;
        bool syncFolder { false };
        // Paths whose removal frees a file's space: left to the pass, as a frame could wait on
        // the busy disk to free it.
        std::vector<std::string> discard;
        // Empty files to make for later writes: creating a file can wait on the disk too.
        int spares { 0 };
    };
    struct Spare {
        std::string path;
        int fd { -1 };
    };
    struct Outcome {
        std::uint64_t id { 0 };
        std::vector<std::string> failed;
        long fileSyncs { 0 };
        long folderSyncs { 0 };
        std::vector<Spare> spares;
    };

    explicit DurableFlusher(std::string folder);
    // Waits for the pass being run; an outcome nobody took is dropped.
    ~DurableFlusher();
    DurableFlusher(const DurableFlusher&) = delete;
    DurableFlusher& operator=(const DurableFlusher&) = delete;

    Outcome Run(Pass pass) const;

    // Hands the pass to the thread (started on first use). Only while !Busy().
    void Start(Pass pass);
    // A pass was handed over and its outcome not taken yet.
    bool Busy() const { return m_handedOver; }
    // The outcome of the pass handed over, when it is done; never waits.
    std::optional<Outcome> TakeFinished();
    // Waits for the pass handed over; nothing when there is none.
    std::optional<Outcome> Wait();

private:
    void Loop();

    const std::string m_folder;
    bool m_handedOver { false }; // the owner's thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::optional<Pass> m_job;
    std::optional<Outcome> m_finished;
    bool m_stop { false };
    std::thread m_thread;
};

}

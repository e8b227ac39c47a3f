/*
 * Writes the data folder back to the browser's storage when a flush has changed it. AfterFlush
 * compares the file system's change count with the last one it acted on and starts a write-back
 * only if they differ.
 */
#include "frontend/sdl/WebHostPlatform.h"

#include "platform/DesktopFileSystem.h"

#include <emscripten.h>

namespace chainly {

namespace {

    // clang-format off
    // One write-back at a time; changes made meanwhile are written by one more right after it.
    EM_JS(void, chainly_persist_data, (), {
        if (Module.chainlyNoPersist)
            return;
        const state = Module.chainlyPersist || (Module.chainlyPersist = { running: false, again: false });
        if (state.running) {
            // However many calls arrive during a write, they collapse into one further write.
            state.again = true;
            return;
        }
        state.running = true;
        FS.syncfs(false, function(error) {
            state.running = false;
            if (error)
                console.error("Saving the game to the browser's storage failed", error);
            if (Module.onDataSaved)
                Module.onDataSaved(error);
            if (state.again) {
                // Cleared before restarting, or the next run would end by starting yet another
                // without any new change.
                state.again = false;
                _chainly_persist_again();
            }
        });
    });
    // clang-format on

}

extern "C" EMSCRIPTEN_KEEPALIVE void chainly_persist_again() { chainly_persist_data(); }

void WebHostPlatform::AfterFlush(const DesktopFileSystem& files)
{
    const long changes = files.stats().changes;
    if (changes == m_syncedChanges)
        return;
    // Recorded when the write is requested, not when it finishes.
    m_syncedChanges = changes;
    chainly_persist_data();
}

std::unique_ptr<HostPlatform> HostPlatform::Make(const FrontendOptions&)
{
    return std::make_unique<WebHostPlatform>();
}

}

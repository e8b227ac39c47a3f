#pragma once

#include "app/Services.h"
#include "data/SaveWitness.h"
#include "data/StoreJournal.h"
#include "engine/CallHandle.h"
#include "engine/Stage.h"
#include "frontend/sdl/FrontendOptions.h"
#include "frontend/sdl/HostPlatform.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlFrontend.h"
#include "frontend/sdl/SdlHaptics.h"
#include "frontend/sdl/ScriptPlayer.h"
#include "frontend/sdl/SdlScreenCapture.h"
#include "platform/Clock.h"
#include "platform/DesktopFileSystem.h"
#include "platform/DesktopPreferences.h"
#include "platform/FileAnalytics.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace chainly {

class ChainlyApp;

// The running game, built once from the options: the seams, the window, the stage and the app.
// Tick runs exactly one frame (events, the stage's frame with its network and opener hooks,
// drawing), so the desktop loop is `while (host.Tick()) {}` and a browser's main loop calls it
// once per animation frame. The seams stay installed for the host's life.
class GameHost {
public:
    GameHost(FrontendOptions options, std::unique_ptr<ScriptPlayer> script);
    // Drops pending requests, saves the preferences and makes the stores' writes durable.
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Opens the window and the devices and starts the app; false (the reason logged) without a display.
    bool Open();
    // One frame; false once the run is over.
    bool Tick();
    // The process's exit status once Tick has answered false.
    int ExitStatus() const { return m_frontend.Status(); }

    Stage& GetStage() { return m_stage; }
    ChainlyApp* App() const { return m_app.get(); }
    Services& GetServices() { return m_services; }

private:
    static constexpr double STORE_RETRY_SECONDS { 1.0 };

    void LoadLanguages();
    // Writes the frame's changes of the three stores as one save (StoreJournal).
    // False when a store could not be written; its changes wait in memory.
    bool CommitStores();
    static std::uint64_t ChooseSeed(const AppOptions& options);
    static LumioSettings LoadBuildSettings();

    FrontendOptions m_options;
    std::unique_ptr<ScriptPlayer> m_script;

    // Deterministic runs get a clock that moves 1/60 s per frame and nothing else.
    StderrLog m_log;
    ScopedSeam<Log> m_logSeam { m_log };
    SystemClock m_systemClock;
    ManualClock m_fixedClock;
    ScopedSeam<Clock> m_clockSeam;
    // The game's managers for this run; the general stream is the Random seam, the board keeps its own.
    Services m_services;
    ScopedSeam<Random> m_randomSeam { m_services.random };

    // The data folder and the preference store in it. Writes are made durable once per frame.
    DesktopFileSystem m_files;
    std::optional<ScopedSeam<FileSystem>> m_filesSeam;
    std::optional<DesktopPreferences> m_preferences;
    std::optional<ScopedSeam<Preferences>> m_preferencesSeam;
    // Analytics and attribution events, as JSON lines in the data folder.
    std::optional<FileAnalytics> m_analytics;
    std::optional<ScopedSeam<Analytics>> m_analyticsSeam;
    // The stores write behind: the changes of a frame go out together, at its end.
    StoreJournal m_journal { m_services.stores };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_witnessFile { nullptr, &std::fclose };
    std::optional<SaveWitness> m_witness;

    SdlFrontend m_frontend;
    Stage m_stage;
    std::optional<SdlScreenCapture> m_capture;
    std::optional<ScopedSeam<ScreenCapture>> m_captureSeam;

    // Device, network and sound. Without a sound card or a rumble device the game runs on silently;
    // without an answer from the game server it plays offline.
    std::unique_ptr<HostPlatform> m_platform;
    SdlAudio m_audio;
    ScopedSeam<Audio> m_audioSeam { m_audio };
    SdlHaptics m_haptics;
    ScopedSeam<Haptics> m_hapticsSeam { m_haptics };

    CallHandle m_networkHook;
    CallHandle m_flushHook;
    // Real time of the next attempt to write a store whose last write failed.
    double m_nextStoreRetry { 0.0 };
    bool m_storesFailing { false };

    std::unique_ptr<ChainlyApp> m_app;
    bool m_running { false };
};

}

// The desktop game's composition root: options, seams, window, stage, app, loop.

#include "app/ChainlyApp.h"
#include "data/LumioSettings.h"
#include "engine/Stage.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/FrontendOptions.h"
#include "frontend/sdl/ReplayScript.h"
#include "frontend/sdl/ScriptPlayer.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlFrontend.h"
#include "frontend/sdl/SdlHaptics.h"
#include "frontend/sdl/SdlScreenCapture.h"
#include "net/LmWWW.h"
#include "net/NetworkFrame.h"
#include "net/NetworkHelper.h"
#include "platform/Clock.h"
#include "platform/CurlHttp.h"
#include "platform/DesktopDevice.h"
#include "platform/DesktopFileSystem.h"
#include "platform/DesktopPreferences.h"
#include "platform/DesktopSettingsFile.h"
#include "platform/Log.h"
#include "platform/ProcessLauncher.h"
#include "platform/Random.h"
#include "platform/Reachability.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

using namespace chainly;

namespace {

std::optional<std::string> ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

int main(int argc, char** argv)
{
    ParsedOptions parsed = ParseOptions(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "chainly: %s\n%s", parsed.error.c_str(), OptionsUsage("chainly").c_str());
        return 2;
    }
    const FrontendOptions& options = parsed.options;
    if (options.showHelp) {
        std::fputs(OptionsUsage("chainly").c_str(), stdout);
        return 0;
    }

    // A bad script fails before any window opens.
    std::unique_ptr<ScriptPlayer> script;
    if (!options.scriptPath.empty()) {
        auto text = ReadTextFile(options.scriptPath);
        if (!text) {
            std::fprintf(stderr, "chainly: cannot read script %s\n", options.scriptPath.c_str());
            return 2;
        }
        ReplayScript parsedScript = ReplayScript::Parse(*text);
        if (!parsedScript.Ok()) {
            std::fprintf(stderr, "chainly: %s: %s\n", options.scriptPath.c_str(), parsedScript.error.c_str());
            return 2;
        }
        script = std::make_unique<ScriptPlayer>(std::move(parsedScript.commands));
    }

    // Seams. Deterministic runs get a clock that moves 1/60 s per frame and nothing else.
    StderrLog log;
    ScopedSeam<Log> logSeam(log);
    SystemClock systemClock;
    ManualClock fixedClock(options.startUnixSeconds.value_or(systemClock.UnixSeconds()));
    ScopedSeam<Clock> clockSeam(options.app.fixedStep ? static_cast<Clock&>(fixedClock) : static_cast<Clock&>(systemClock));
    std::uint64_t seed = options.app.seed;
    if (!options.app.seedGiven) {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        Log::Info("Random seed " + std::to_string(seed) + " (repeat the run with --seed)");
    }
    SeededRandom random(seed);
    ScopedSeam<Random> randomSeam(random);

    // The data folder and the preference store in it. Writes are made durable once per frame, by a
    // worker thread, so a frame never waits for the disk.
    DesktopFileSystem files(options.app.dataDir);
    std::optional<ScopedSeam<FileSystem>> filesSeam;
    std::optional<DesktopPreferences> preferences;
    std::optional<ScopedSeam<Preferences>> preferencesSeam;
    if (files.IsUsable()) {
        files.SetCoalesceSync(true);
        files.SetFlushOnWorker(true);
        filesSeam.emplace(files);
        preferences.emplace(files);
        preferencesSeam.emplace(*preferences);
    } else {
        Log::Error("Data folder cannot be used: " + options.app.dataDir);
    }
    // Build secrets: config/chainly.settings (or $CHAINLY_SETTINGS), overridden by CHAINLY_<KEY>.
    LumioSettings::Install(LumioSettings::FromValues(DesktopSettingsFile::Load(DesktopSettingsFile::DefaultPath(), { "rijndaelKey", "rijndaelIV" })));

    SdlFrontend frontend(options);
    if (!frontend.Open())
        return 1;
    if (options.app.fixedStep)
        frontend.onStep = [&fixedClock](double seconds) { fixedClock.Advance(seconds); };

    Stage stage;
    stage.SetTextMetrics(&frontend.Fonts());
    SdlScreenCapture capture(frontend.Renderer(), [&frontend, &stage] { return frontend.DrawFrame(stage); });
    ScopedSeam<ScreenCapture> captureSeam(capture);

    // Device, sound and haptics. Without a sound card or a rumble device the game runs on silently.
    PosixProcessLauncher launcher;
    ScopedSeam<ProcessLauncher> launcherSeam(launcher);
    DesktopDevice device;
    ScopedSeam<Device> deviceSeam(device);
    SdlAudio audio;
    audio.Open();
    ScopedSeam<Audio> audioSeam(audio);
    SdlHaptics haptics;
    haptics.Open();
    ScopedSeam<Haptics> hapticsSeam(haptics);

    // The game server, pumped once per frame; without an answer the game plays offline. Scripted runs
    // stay off the network unless a server is named, so their pictures do not depend on one.
    CurlHttp http(CurlHttpSettings { options.serverCaFile });
    ScopedSeam<Http> httpSeam(http);
    DesktopReachability reachability;
    reachability.SetOffline(options.offline || (options.Deterministic() && options.serverUrl.empty()));
    ScopedSeam<Reachability> reachabilitySeam(reachability);
    if (!options.serverUrl.empty())
        NetworkHelper::Instance().ServerUrl = options.serverUrl;
    LmWWW::Instance().SetRealTime([&stage] { return stage.Clock().RealTime(); });
    CallHandle networkHook = stage.AddFrameHook(FramePhase::AfterClock, [] { NetworkFrame::Pump(); });

    CallHandle flushHook = stage.AddFrameHook(FramePhase::BeforeDraw, [&files] { files.FlushPending(); });
    // An opener that has exited is reaped within a frame instead of lingering until the next launch.
    CallHandle reapHook = stage.AddFrameHook(FramePhase::AfterClock, [&launcher] {
        if (!launcher.children().empty())
            launcher.ReapFinished();
    });

    int status = 0;
    {
        ChainlyApp app(stage, options.app);
        stage.onBackKey = [&app] { app.OnBackKey(); };
        app.Start();
        if (options.app.autoplayMoves > 0) {
            frontend.fastForward = [&app] { return app.IsAutoplaying(); };
            app.StartAutoplay(options.app.autoplayMoves);
        }
        status = frontend.Run(stage, [&app] { return app.WantsQuit(); }, script.get());
        stage.onBackKey = nullptr;
    }
    LmWWW::Instance().DropAll();
    LmWWW::Instance().SetRealTime(nullptr);
    if (preferences)
        preferences->Save();
    files.FlushAndWait();
    return status;
}

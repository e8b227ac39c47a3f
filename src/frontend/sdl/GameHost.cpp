#include "frontend/sdl/GameHost.h"

#include "app/ChainlyApp.h"
#include "data/CustomStore.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/ScriptPlayer.h"
#include "net/NetworkFrame.h"
#include "platform/DesktopAssets.h"
#include "platform/DesktopSettingsFile.h"
#include "platform/Device.h"
#include "puzzle/PuzzleBot.h"

#include <random>

namespace chainly {

std::uint64_t GameHost::ChooseSeed(const AppOptions& options)
{
    if (options.seedGiven)
        return options.seed;
    std::random_device device;
    const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    Log::Info("Random seed " + std::to_string(seed) + " (repeat the run with --seed)");
    return seed;
}

LumioSettings GameHost::LoadBuildSettings()
{
    // Build secrets: config/chainly.settings (or $CHAINLY_SETTINGS), overridden by CHAINLY_<KEY>.
    return LumioSettings::FromValues(DesktopSettingsFile::Load(DesktopSettingsFile::DefaultPath(),
        { "rijndaelKey", "rijndaelIV", "adSdkKey", "adRewardedUnitId", "bidderAppKey", "bidderRewardedSlotId" }));
}

GameHost::GameHost(FrontendOptions options, std::unique_ptr<ScriptPlayer> script)
    : m_options(std::move(options))
    , m_script(std::move(script))
    , m_fixedClock(m_options.startUnixSeconds.value_or(m_systemClock.UnixSeconds()))
    , m_clockSeam(m_options.app.fixedStep ? static_cast<Clock&>(m_fixedClock) : static_cast<Clock&>(m_systemClock))
    , m_services(ChooseSeed(m_options.app), LoadBuildSettings())
    , m_files(m_options.app.dataDir)
    , m_frontend(m_options)
    , m_platform(HostPlatform::Make(m_options))
{
    // Writes are made durable once per frame, by a worker thread where there are threads, so a
    // frame never waits for the disk.
    if (m_files.IsUsable()) {
        m_files.SetCoalesceSync(true);
        m_files.SetFlushOnWorker(m_platform->FlushOnWorker());
        m_filesSeam.emplace(m_files);
        m_preferences.emplace(m_files);
        m_preferencesSeam.emplace(*m_preferences);
        m_analytics.emplace(m_files);
        m_analyticsSeam.emplace(*m_analytics);
        for (CustomStore* store : { &m_services.stores.customPrefs, &m_services.stores.customNumberPrefs, &m_services.stores.customPuzzlePrefs })
            store->SetWriteBehind(true);
    } else {
        Log::Error("Data folder cannot be used: " + m_options.app.dataDir);
    }
    if (!m_options.saveWitnessPath.empty()) {
        m_witnessFile.reset(std::fopen(m_options.saveWitnessPath.c_str(), "a"));
        if (!m_witnessFile)
            Log::Error("Save witness file cannot be opened: " + m_options.saveWitnessPath);
        else
            m_witness.emplace([file = m_witnessFile.get()](std::string_view line) {
                // Flushed at once, so a kill right after the save still leaves the line.
                std::fwrite(line.data(), 1, line.size(), file);
                std::fflush(file);
            });
    }
}

bool GameHost::CommitStores()
{
    if (!m_filesSeam || !m_journal.HasChanges())
        return true;
    if (m_witness)
        m_witness->Saving(m_services.data);
    const bool ok = m_journal.Commit();
    if (m_witness)
        m_witness->Saved(m_services.data, ok);
    return ok;
}

bool GameHost::Open()
{
    if (!m_frontend.Open())
        return false;
    if (m_options.app.fixedStep)
        m_frontend.onStep = [this](double seconds) { m_fixedClock.Advance(seconds); };

    m_stage.SetTextMetrics(&m_frontend.Fonts());
    m_capture.emplace(m_frontend.Renderer(), [this] { return m_frontend.DrawFrame(m_stage); });
    m_captureSeam.emplace(*m_capture);
    m_audio.Open();
    m_haptics.Open();

    // Scripted runs stay off the network unless a server is named, so their pictures do not depend on one.
    m_platform->SetOffline(m_options.offline || (m_options.Deterministic() && m_options.serverUrl.empty()));
    if (!m_options.serverUrl.empty())
        m_services.network.ServerUrl = m_options.serverUrl;
    m_services.www.SetRealTime([this] { return m_stage.Clock().RealTime(); });
    m_networkHook = m_stage.AddFrameHook(FramePhase::AfterClock, [this] {
        const NetworkFrame::Outcome network = NetworkFrame::Pump(m_services.www);
        if (network.delivered)
            m_stage.RequestRedraw();
        // Exchanges move only when pumped: keep the frames coming (they draw nothing by themselves).
        if (network.waiting)
            m_stage.RequestFrameWithin(m_frontend.RefreshSeconds());
    });

    m_flushHook = m_stage.AddFrameHook(FramePhase::BeforeDraw, [this] {
        // A full or failing disk keeps the stores' changes in memory; they are tried again each second.
        const double now = m_stage.Clock().RealTime();
        if (!m_storesFailing || now >= m_nextStoreRetry) {
            m_storesFailing = !CommitStores();
            m_nextStoreRetry = now + STORE_RETRY_SECONDS;
        }
        m_files.FlushPending();
        m_platform->AfterFlush(m_files);
        // A pass still running holds this frame's writes back: the next frame must hand them on,
        // even when nothing else wakes the loop.
        if (m_files.HasFlushWork())
            m_stage.RequestFrameWithin(m_frontend.RefreshSeconds());
        // Changes a failed write left in memory are tried again at their time, also at rest.
        if (m_storesFailing)
            m_stage.RequestFrameWithin(m_nextStoreRetry - now);
    });

    LoadLanguages();
    m_app = std::make_unique<ChainlyApp>(m_stage, m_services, m_options.app);
    m_app->Start();
    if (m_options.app.autoplayMoves > 0) {
        m_frontend.fastForward = [this] { return m_app->IsAutoplaying(); };
        if (m_options.app.autoplayPairs && m_app->Bot())
            m_app->Bot()->SetOptions({ 1 });
        m_app->StartAutoplay(m_options.app.autoplayMoves);
    }
    if (m_script) {
        m_script->onVideo = [this] {
            m_services.Videos().ShowRewardVideo([](bool rewarded) { Log::Info(rewarded ? "Scripted video: rewarded" : "Scripted video: not rewarded"); });
        };
    }
    m_frontend.BeginLoop(m_stage, [this] { return m_app->WantsQuit(); }, m_script.get());
    m_running = true;
    return true;
}

void GameHost::LoadLanguages()
{
    Localization& table = m_services.localization;
    for (const std::string& text : DesktopAssets::LanguageTexts()) {
        std::string error;
        if (!table.AddLanguage(text, &error))
            Log::Error("Language table refused: " + error);
    }
    table.StartWith(m_services.data.CurrentLanguage(), m_platform->GetDevice().SystemLanguage());
}

bool GameHost::Tick()
{
    if (!m_running)
        return false;
    if (m_frontend.RunFrame())
        return true;
    m_frontend.EndLoop();
    m_running = false;
    return false;
}

GameHost::~GameHost()
{
    if (m_running)
        m_frontend.EndLoop();
    if (m_app) {
        m_stage.onBackKey = nullptr;
        m_frontend.fastForward = nullptr;
        if (m_script)
            m_script->onVideo = nullptr;
        m_app.reset();
        m_services.www.DropAll();
        m_services.www.SetRealTime(nullptr);
        if (m_preferences)
            m_preferences->Save();
    }
    // All stores together through the journal first; one by one only what that left.
    if (!CommitStores() && !m_services.stores.SaveUnsaved())
        Log::Error("The game exits with changes that could not be written");
    m_files.FlushAndWait();
    m_platform->AfterFlush(m_files);
}

}

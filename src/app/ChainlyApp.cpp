#include "app/ChainlyApp.h"

#include "app/FxManager.h"
#include "app/GameDataSoundSettings.h"
#include "app/Services.h"
#include "app/SoundSystem.h"
#include "data/GameData.h"
#include "data/PlayerDataBoot.h"
#include "engine/Button.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "online/UserDataSync.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BlockPalette.h"
#include "app/FxPuzzleFeedback.h"
#include "puzzle/GameDataPuzzleRecord.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"

namespace chainly {

ChainlyApp::ChainlyApp(Stage& stage, Services& services, const AppOptions& options)
    : m_stage(stage)
    , m_services(services)
    , m_options(options)
{
}

ChainlyApp::ChainlyApp(Stage& stage, const AppOptions& options)
    : m_ownServices(std::make_unique<Services>(options.seed))
    , m_stage(stage)
    , m_services(*m_ownServices)
    , m_options(options)
{
}

ChainlyApp::~ChainlyApp()
{
    if (m_bot)
        m_bot->Stop();
    m_connections.clear();
}

void ChainlyApp::StartPlayerRecord()
{
    // The stores need the data folder and the preference store; without them (a bare headless
    // stage) the game still plays, keeping its board for this run only.
    if (FileSystem::IsInstalled() && Preferences::IsInstalled()) {
        GameData& data = m_services.data;
        UserDataSync& sync = m_services.sync;
        PlayerDataBoot::Run(data);
        m_record = std::make_unique<GameDataPuzzleRecord>(data, sync);
        m_usesPlayerRecord = true;
        return;
    }
    Log::Warning("No data folder: the game is kept in memory for this run");
    m_record = std::make_unique<MemoryPuzzleRecord>();
}

void ChainlyApp::StartSound()
{
    FxManager& fx = m_services.fx;
    m_sound = std::make_unique<SoundSystem>(fx, m_services.bgm);
    if (m_usesPlayerRecord) {
        m_soundSettings = std::make_unique<GameDataSoundSettings>(m_services.data);
        m_sound->Start(m_stage, *m_soundSettings);
    }
    m_feedback = std::make_unique<FxPuzzleFeedback>(fx);
}

void ChainlyApp::Start()
{
    m_stage.SetClearColor(BlockPalette::BACKGROUND);
    StartPlayerRecord();
    StartSound();

    m_wallet = std::make_unique<Wallet>(*m_record);
    m_missions = std::make_unique<MissionCounter>(*m_record);
    m_puzzle = std::make_unique<PuzzleManager>(m_stage, *m_record, m_services.boardRandom, *m_wallet, *m_missions);
    m_layout = BoardLayout::Build(m_stage.Root(), m_stage.Tweens(), m_puzzle->blockColor);
    m_puzzle->BindViews(m_layout.views, m_layout.blocks, m_layout.effects);
    m_puzzle->SetFeedback(m_feedback.get());
    m_connections.emplace_back(m_puzzle->outOfMove.Connect([this] { ShowGameOver(); }));
    m_layout.buttonNewGame->SetOnClick([this] { NewGame(); });
    m_layout.buttonGameOverNewGame->SetOnClick([this] { NewGame(); });
    m_bot = std::make_unique<PuzzleBot>(m_stage, *m_puzzle);

    m_puzzle->SetInitData();
    // Entering the game: the first link note of a game is note 0.
    m_puzzle->dragCount = -1;
    if (m_puzzle->CheckGameOver())
        ShowGameOver();
}

void ChainlyApp::NewGame()
{
    if (!m_puzzle || m_puzzle->isMoving)
        return;
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->dragCount = -1;
    m_puzzle->InitBlocks(1, 0, false);
}

void ChainlyApp::ShowGameOver()
{
    // Greyed blocks first, then the panel with the final score over them.
    for (Block* block : m_puzzle->Blocks())
        block->SetGrayColor();
    m_layout.textGameOverScore->SetText(Static::ShowDoubleInShortScore(m_puzzle->currentScore));
    View* panel = m_layout.objcGameOver;
    panel->SetAlpha(0.0f);
    panel->SetVisible(true);
    m_stage.Tweens().FadeGroup(*panel, 1.0f, 0.4f).SetDelay(0.5f);
}

void ChainlyApp::StartAutoplay(int moves)
{
    if (m_bot)
        m_bot->Start(moves);
}

bool ChainlyApp::IsAutoplaying() const
{
    return m_bot && m_bot->IsActive();
}

void ChainlyApp::OnBackKey()
{
    // No popup exists yet to ask first; the exit question comes with the popup controller.
    m_wantsQuit = true;
}

}

#include "flow/GameScene.h"

#include "ads/ConfigManager.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "data/PuzzleRecord.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/EndOfGameFlow.h"
#include "flow/MainPanel.h"
#include "flow/PanelSwitch.h"
#include "online/UserDataSync.h"
#include "puzzle/BoardPopups.h"
#include "puzzle/Block.h"
#include "puzzle/CoinAnimator.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"

#include <charconv>

namespace chainly {

namespace {

    // A player past 4096 may buy a higher start.
    constexpr int START_CHOICE_FROM { 12 };

    int ParseUserId(const std::string& text)
    {
        int id = 0;
        std::from_chars(text.data(), text.data() + text.size(), id);
        return id;
    }

}

GameScene::GameScene(Context context)
    : Scene(NAME)
    , m_context(context)
    , m_focus([this] {
        if (m_puzzle)
            m_puzzle->startGameTime = Static::NowTime();
    })
{
}

GameScene::~GameScene()
{
    if (m_bot)
        m_bot->Stop();
}

void GameScene::Enter()
{
    Scope& scope = GetScope();
    Stage& stage = scope.GetStage();
    m_puzzle = std::make_unique<PuzzleManager>(scope, m_context.record, m_context.reports, m_context.boardRandom, m_context.wallet, m_context.missions);
    m_layout = BoardLayout::Build(*Root(), stage.Tweens(), m_puzzle->blockColor, m_context.localization);
    m_main = std::make_unique<MainPanel>(*Root(), m_context.localization);
    m_switch = std::make_unique<PanelSwitch>(scope, *Root());
    PuzzleViews views = m_layout.views;
    views.textMainBestScore = m_main->textMainBestScore;
    views.textMainCoinCount = m_main->textMainCoinCount;
    m_puzzle->BindViews(views, m_layout.blocks, m_layout.effects);
    m_puzzle->SetFeedback(m_context.feedback);
    m_boardPopups = std::make_unique<BoardPopups>(m_context.popups, m_context.localization);
    m_puzzle->SetFlow(m_boardPopups.get());
    scope.Connect(m_puzzle->coinsRewarded, [this](int n) { ShowCoinToast(n); });
    m_endOfGame = std::make_unique<EndOfGameFlow>(EndOfGameFlow::Context { *this, *m_puzzle, m_context.record, m_context.popups,
        m_context.localization, scope, m_layout.objcGameOver, m_context.feedback });
    scope.Connect(m_puzzle->outOfMove, [this] { m_endOfGame->ShowPopupOutOfMove(); });
    scope.Connect(m_puzzle->seasonReported, [this](int) { ShowSeason(); });
    scope.Connect(stage.applicationFocusChanged, [this](bool focus) { m_focus.OnApplicationFocus(focus, Static::NowTime()); });
    if (m_context.data)
        scope.Connect(m_context.data->showMailNotice, [this] { ShowMailNotice(); });
    m_layout.buttonNewGame->SetOnClick([this] { NewGame(); });
    PuzzleManager* puzzle = m_puzzle.get();
    m_layout.buttonItemHammer->SetOnClick([puzzle] { puzzle->OnUseItemHammer(); });
    m_layout.buttonItemSwitch->SetOnClick([puzzle] { puzzle->OnUseItemSwitch(); });
    m_layout.buttonItemUndo->SetOnClick([puzzle] { puzzle->OnUseUnDo(); });
    m_layout.buttonTouchUnDo->SetOnClick([puzzle] { puzzle->OnTouchUnDo(); });
    // An item already playing finishes and leaves its mode by itself.
    m_layout.buttonCancelUsingItem->SetOnClick([puzzle] {
        if (!puzzle->isMoving)
            puzzle->OnCancelUsingItemSwitch();
    });
    m_layout.buttonHome->SetOnClick([this] { GoHome(); });
    m_gamePanelBack.SetObject(*m_layout.gamePanel);
    m_gamePanelBack.SetBackButton(m_layout.buttonHome);
    m_gamePanelBack.Register(m_context.popupLayer.BackKeys());
    if (View* strip = m_puzzle->Views().imageUsingItemBottom) {
        m_itemModeBack.SetObject(*strip);
        m_itemModeBack.SetBackButton(m_layout.buttonCancelUsingItem);
        m_itemModeBack.Register(m_context.popupLayer.BackKeys());
    }
    BindMainKeys();
    m_bot = std::make_unique<PuzzleBot>(stage, *m_puzzle);

    // Start-up, in the game's order (sign-in, the terms, the daily bonus and the mission notice have no
    // screens yet; the front end tracks one finger only).
    ShowMailNotice();
    ShowMainPanel(true);
    m_main->Season().HideRows();
    m_puzzle->SetInitData();
    ShowMainBestNumber();
    // The strip shows what the record holds whatever the answer (it may have refreshed it).
    if (m_context.sync)
        m_context.sync->SetLeaderboardSeason(0, scope.Wrap([this](int) { ShowSeason(); }));
    m_main->ShowMailBoxButton(m_context.config ? m_context.config->MAILBOX_ENABLED : ConfigManager {}.MAILBOX_ENABLED);
}

void GameScene::BindMainKeys()
{
    PopupController& popups = m_context.popups;
    Scope& scope = GetScope();
    // The popups may outlive the scene: their actions go through its scope.
    auto coins = scope.Wrap([this] { SetCoinCount(); });
    m_main->buttonPlay->SetOnClick([this] { OnClickPlay(); });
    m_main->buttonDailyBonus->SetOnClick([&popups, coins] { popups.ShowPopupDailyBonus(coins, nullptr); });
    m_main->buttonDailyMission->SetOnClick([&popups, coins] { popups.ShowPopupDailyMission(coins, nullptr); });
    m_main->buttonMailBox->SetOnClick([&popups, coins] { popups.ShowPopupMailBox(coins, nullptr); });
    m_main->buttonSetting->SetOnClick([&popups, coins] { popups.ShowPopupSetting(coins, nullptr); });
    m_main->buttonLeaderboard->SetOnClick([&popups] { popups.ShowPopupLeaderboard(nullptr); });
    // Signing in as another player brings another record: the whole scene reads it again.
    m_main->buttonProfile->SetOnClick([this, &popups, &scope] {
        popups.ShowPopupProfile(m_puzzle->blockColor, scope.Wrap([this] { ReloadFromRecord(); }), nullptr);
    });
}

void GameScene::ReloadFromRecord()
{
    m_puzzle->SetInitData();
    ShowMainBestNumber();
    ShowMailNotice();
    ShowSeason();
}

void GameScene::ShowMainBestNumber()
{
    const int best = m_context.record.BestPowerRecord();
    m_main->ShowBestNumber(best, m_puzzle->ColorOf(best));
}

void GameScene::Exit()
{
    // The bot's moves would land on a board that is going away.
    if (m_bot)
        m_bot->Stop();
    m_gamePanelBack.Unregister();
    m_itemModeBack.Unregister();
}

void GameScene::ShowMainPanel(bool shown)
{
    m_main->objcMainPanel->SetVisible(shown);
    m_layout.gamePanel->SetVisible(!shown);
    m_layout.gameBgPanel->SetVisible(!shown);
}

bool GameScene::IsGamePanelShown() const
{
    return m_layout.gamePanel && m_layout.gamePanel->IsVisible();
}

void GameScene::OnSwitch(std::function<void()> mid, std::function<void()> end)
{
    m_switch->OnSwitch(std::move(mid), std::move(end));
}

void GameScene::OnClickPlay()
{
    if (!IsMounted() || m_switch->IsSwitching() || IsGamePanelShown())
        return;
    m_puzzle->dragCount = -1;
    OnSwitch(
        [this] {
            m_puzzle->startGameTime = Static::NowTime();
            m_main->objcMainPanel->SetVisible(false);
            // A first game learns the gesture first; without a tutorial to show, it starts as if done.
            if (m_context.data && !m_context.data->IsDoneTutorial() && m_context.popups.popupTutorial) {
                m_context.popups.ShowPopupTutorial(m_puzzle->blockSize, m_puzzle->blockColor, m_puzzle->moveCurve, *Root(),
                    GetScope().Wrap([this] {
                        ShowMainPanel(false);
                        if (m_puzzle->CheckGameOver())
                            m_endOfGame->ShowPopupOutOfMove();
                    }));
                return;
            }
            ShowMainPanel(false);
            if (m_puzzle->CheckGameOver()) {
                m_endOfGame->ShowPopupOutOfMove();
                return;
            }
            // The bot plays the game that is there; a choice would stand between it and the board.
            if (m_context.record.BestPowerRecord() > START_CHOICE_FROM && m_context.record.CurrentScore() == 0 && m_autoplayPending == 0)
                ShowPopupReplay();
        },
        [this] {
            if (m_autoplayPending > 0) {
                m_bot->Start(m_autoplayPending);
                m_autoplayPending = 0;
            }
        });
}

void GameScene::ShowPopupReplay()
{
    Scope& scope = GetScope();
    m_context.popups.ShowPopupReplay(m_puzzle->blockColor, scope.Wrap([this](int n) { ShowCoinToast(n); }),
        scope.Wrap([this](int s, int t) { StartFromChoice(s, t); }), nullptr);
}

void GameScene::StartFromChoice(int startPower, int getNextStartPower)
{
    SetCoinCount();
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->InitBlocks(startPower, getNextStartPower, false);
    if (m_context.record.CurrentBestPower() > 8)
        m_puzzle->PlaceStartBlock(startPower);
}

void GameScene::GoHome()
{
    if (!IsMounted() || m_switch->IsSwitching() || !IsGamePanelShown())
        return;
    if (m_bot)
        m_bot->Stop();
    OnSwitch(
        [this] { ShowHome(); },
        [this] {
            // Autoplay asked for while the switch ran: back to the board.
            if (m_autoplayPending > 0)
                OnClickPlay();
        });
}

void GameScene::ShowHome()
{
    ShowMainBestNumber();
    ShowMainPanel(true);
}

void GameScene::SetCoinCount()
{
    m_puzzle->SetCoinCount();
}

void GameScene::ShowMailNotice()
{
    m_main->imageNoticeMail->SetVisible(m_context.data && m_context.data->mailCount() > 0);
}

void GameScene::ShowSeason()
{
    if (!m_context.data || !m_context.login)
        return;
    m_main->Season().Show(m_context.data->listSeasonUserData, ParseUserId(m_context.login->userId()));
}

void GameScene::ShowCoinToast(int n)
{
    CoinAnimator* coins = m_puzzle->Views().animatorGetCoin;
    if (!IsGamePanelShown() || !coins) {
        SetCoinCount();
        return;
    }
    coins->Play("Show2", GetScope().Wrap([this, n] {
        SetCoinCount();
        m_puzzle->Hud().ShowCoinGain(n);
    }));
}

void GameScene::NewGame()
{
    if (!m_puzzle || m_puzzle->isMoving || !IsMounted())
        return;
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->dragCount = -1;
    m_puzzle->InitBlocks(1, 0, false);
}

void GameScene::StartAutoplay(int moves)
{
    if (!m_bot || !IsMounted() || moves <= 0)
        return;
    if (IsGamePanelShown() && !m_switch->IsSwitching()) {
        m_bot->Start(moves);
        return;
    }
    // The bot starts when the switch to the board has ended.
    m_autoplayPending = moves;
    OnClickPlay();
}

bool GameScene::IsAutoplaying() const
{
    return m_autoplayPending > 0 || (m_bot && m_bot->IsActive());
}

}

#include "flow/GameScene.h"

#include "engine/Button.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "puzzle/Block.h"
#include "puzzle/PuzzleBot.h"
#include "puzzle/PuzzleManager.h"
#include "puzzle/Static.h"

namespace chainly {

GameScene::GameScene(Context context)
    : Scene(NAME)
    , m_context(context)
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
    m_layout = BoardLayout::Build(*Root(), stage.Tweens(), m_puzzle->blockColor);
    m_puzzle->BindViews(m_layout.views, m_layout.blocks, m_layout.effects);
    m_puzzle->SetFeedback(m_context.feedback);
    scope.Connect(m_puzzle->outOfMove, [this] { ShowGameOver(); });
    m_layout.buttonNewGame->SetOnClick([this] { NewGame(); });
    m_layout.buttonGameOverNewGame->SetOnClick([this] { NewGame(); });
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
    m_bot = std::make_unique<PuzzleBot>(stage, *m_puzzle);

    m_puzzle->SetInitData();
    // Entering the game: the first link note of a game is note 0.
    m_puzzle->dragCount = -1;
    if (m_puzzle->CheckGameOver())
        ShowGameOver();
}

void GameScene::Exit()
{
    // The bot's moves would land on a board that is going away.
    if (m_bot)
        m_bot->Stop();
}

void GameScene::NewGame()
{
    if (!m_puzzle || m_puzzle->isMoving || !IsMounted())
        return;
    m_layout.objcGameOver->SetVisible(false);
    m_puzzle->dragCount = -1;
    m_puzzle->InitBlocks(1, 0, false);
}

void GameScene::ShowGameOver()
{
    // Greyed blocks first, then the panel with the final score over them.
    for (Block* block : m_puzzle->Blocks())
        block->SetGrayColor();
    m_layout.textGameOverScore->SetText(Static::ShowDoubleInShortScore(m_puzzle->currentScore));
    View* panel = m_layout.objcGameOver;
    panel->SetAlpha(0.0f);
    panel->SetVisible(true);
    GetScope().Own(GetScope().GetStage().Tweens().FadeGroup(*panel, 1.0f, 0.4f)).SetDelay(0.5f);
}

void GameScene::StartAutoplay(int moves)
{
    if (m_bot && IsMounted())
        m_bot->Start(moves);
}

bool GameScene::IsAutoplaying() const
{
    return m_bot && m_bot->IsActive();
}

}

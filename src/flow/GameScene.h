#pragma once

#include "puzzle/BoardLayout.h"
#include "ui/Scene.h"

#include <memory>

namespace chainly {

class MissionCounter;
class MoveReports;
class PuzzleBot;
class PuzzleFeedback;
class PuzzleManager;
class PuzzleRecord;
class Random;
class Wallet;

// The game scene: the game panel under the scene's root, the board controller and the bot that may
// play it, all living while the scene is shown. Every later call of the board goes through the scene's
// scope, so closing the scene mid-move leaves nothing to call back.
class GameScene final : public Scene {
public:
    // What the board needs from the app; all of it outlives the scene.
    struct Context {
        PuzzleRecord& record;
        MoveReports& reports;
        Random& boardRandom;
        Wallet& wallet;
        MissionCounter& missions;
        PuzzleFeedback* feedback { nullptr };
    };

    static constexpr const char* NAME = "Game";

    explicit GameScene(Context context);
    ~GameScene() override;

    void Enter() override;
    void Exit() override;

    // Starts a fresh game (the new-game keys); ignored while the board is changing.
    void NewGame();
    // The bot plays `moves` moves in the running game, then the game goes on.
    void StartAutoplay(int moves);
    bool IsAutoplaying() const;

    PuzzleManager* Puzzle() const { return m_puzzle.get(); }
    PuzzleBot* Bot() const { return m_bot.get(); }
    const BoardLayout::Built& Layout() const { return m_layout; }

private:
    void ShowGameOver();

    Context m_context;
    std::unique_ptr<PuzzleManager> m_puzzle;
    std::unique_ptr<PuzzleBot> m_bot;
    BoardLayout::Built m_layout;
};

}

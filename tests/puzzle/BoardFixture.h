#pragma once

#include "engine/HeadlessDriver.h"
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/BlockTile.h"
#include "puzzle/GuideLine.h"
#include "puzzle/BoardLayout.h"
#include "puzzle/BoardSave.h"
#include "puzzle/MemoryPuzzleRecord.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/ShippedLanguages.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chainly {

// A headless game panel: the real layout and PuzzleManager on a stage, an in-memory record with its
// wallet and mission counter, the board's seeded random stream (apart from the general one) and a
// hand-driven wall clock.
class BoardFixture : public ::testing::Test {
public:
    // A board where no two neighbours match: cell (c, r) holds 1 + (c mod 2) + 2 × (r mod 2).
    static BoardPowers Checkerboard()
    {
        BoardPowers b {};
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
            b[static_cast<std::size_t>(cell)] = 1 + BoardGeometry::ColumnOf(cell) % 2 + 2 * (BoardGeometry::RowOf(cell) % 2);
        return b;
    }
    // The checkerboard with some cells set: {cell, power} pairs.
    static BoardPowers With(std::initializer_list<std::pair<int, int>> cells)
    {
        BoardPowers b = Checkerboard();
        for (auto [cell, power] : cells)
            b[static_cast<std::size_t>(cell)] = power;
        return b;
    }

protected:
    BoardFixture()
        : m_clockSeam(clock)
        , m_randomSeam(general)
    {
        puzzle = std::make_unique<PuzzleManager>(scope, record, record, random, wallet, missions);
        test::LoadShippedLanguages(localization);
        layout = BoardLayout::Build(stage.Root(), stage.Tweens(), puzzle->blockColor, localization);
        puzzle->BindViews(layout.views, layout.blocks, layout.effects);
    }

    // Stores a board and restores it as a game start would.
    void Restore(const BoardPowers& board, int currentBestPower = 1, double currentScore = 0, int nextStartPower = 0)
    {
        record.SetPuzzleData(nlohmann::json::parse(BoardSave::Print(board)));
        record.SetCurrentBestPower(currentBestPower);
        record.SetCurrentScore(currentScore);
        record.SetNextStartPower(nextStartPower);
        puzzle->SetInitData();
    }

    Block& At(int cell) { return *puzzle->BlockAt(cell); }
    std::string Text(TextView* view) const { return view ? view->Text() : std::string(); }
    void Seconds(double s) { driver.Seconds(s); }
    // Presses the first cell, enters the others, without releasing.
    void Link(std::initializer_list<int> cells)
    {
        auto it = cells.begin();
        puzzle->PointDown(At(*it));
        for (++it; it != cells.end(); ++it)
            puzzle->PointEnter(At(*it));
    }
    // Links and releases, then lets the board settle.
    void Play(std::initializer_list<int> cells, double settle = 3.0)
    {
        Link(cells);
        puzzle->PointUp(At(*cells.begin()));
        Seconds(settle);
    }

    ManualClock clock { 1420070400 + 1000 };
    SeededRandom random { 1 }; // the board's stream
    SeededRandom general { 2 };
    // Before the layout: its labels' bindings listen to it.
    Localization localization;
    Stage stage;
    // The game scene's lifetime, as the app gives it to the board.
    Scope scope { stage };
    HeadlessDriver driver { stage };
    MemoryPuzzleRecord record;
    Wallet wallet { record };
    MissionCounter missions { record };
    std::unique_ptr<PuzzleManager> puzzle;
    BoardLayout::Built layout;

private:
    ScopedSeam<Clock> m_clockSeam;
    ScopedSeam<Random> m_randomSeam;
};

}

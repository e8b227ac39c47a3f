#pragma once

// The real board headless, as the move benchmarks play it: the scene, and a board with one move.
#include "engine/Scope.h"
#include "engine/Stage.h"
#include "puzzle/Block.h"
#include "puzzle/BoardLayout.h"
#include "puzzle/BoardSave.h"
#include "platform/DesktopAssets.h"
#include "platform/Random.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"

namespace chainly::bench {

inline constexpr double FRAME { 1.0 / 60.0 };

// A board with a three-block chain on the bottom row and no other move.
inline BoardPowers MoveBoard()
{
    BoardPowers b {};
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
        b[static_cast<std::size_t>(cell)] = 1 + BoardGeometry::ColumnOf(cell) % 2 + 2 * (BoardGeometry::RowOf(cell) % 2);
    b[0] = 1;
    b[1] = 1;
    b[2] = 2;
    return b;
}

struct HeadlessMove {
    HeadlessMove(PuzzleRecord& record, MoveReports& reports)
        : wallet(record)
        , missions(record)
        , puzzle(scope, record, reports, boardRandom, wallet, missions)
    {
        for (const std::string& text : DesktopAssets::LanguageTexts())
            localization.AddLanguage(text);
        layout = BoardLayout::Build(stage.Root(), stage.Tweens(), puzzle.blockColor, localization);
        puzzle.BindViews(layout.views, layout.blocks, layout.effects);
    }
    bool Settled()
    {
        if (puzzle.isMoving)
            return false;
        for (const Block* block : puzzle.Blocks()) {
            if (stage.Tweens().IsTweening(*block))
                return false;
        }
        return true;
    }
    // Plays the chain 0-1-2; the frames that follow settle it.
    void Play()
    {
        PuzzleManager& p = puzzle;
        p.PointDown(*p.BlockAt(0));
        p.PointEnter(*p.BlockAt(1));
        p.PointEnter(*p.BlockAt(2));
        p.PointUp(*p.BlockAt(0));
    }
    SeededRandom boardRandom { 1 };
    Wallet wallet;
    MissionCounter missions;
    Localization localization;
    Stage stage;
    Scope scope { stage };
    PuzzleManager puzzle;
    BoardLayout::Built layout;
};

}

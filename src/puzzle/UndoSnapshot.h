#pragma once

#include "puzzle/BoardGeometry.h"

#include <optional>
#include <string>

namespace chainly {

class PuzzleRecord;

// GameData.PrePuzzleData, PreCurrentScore and PreNextStartPower: always written together, before
// every board change, and emptied by an undo.
struct UndoSnapshot {
    std::string prePuzzleData { "[]" };
    double preCurrentScore { 0.0 };
    int preNextStartPower { 0 };

    static UndoSnapshot Take(const BoardPowers& saveData, double currentScore, int nextStartPower);
    // Takes the snapshot straight into the record (PrePuzzleData, PreCurrentScore, PreNextStartPower).
    static void Write(PuzzleRecord& record, const BoardPowers& saveData, double currentScore, int nextStartPower);
    // What an undo leaves behind: "[]", 0, 0.
    static UndoSnapshot Cleared() { return {}; }
    // The snapshot as the record holds it.
    static UndoSnapshot Read(const PuzzleRecord& record);
    // Empties the record's snapshot after an undo.
    static void Clear(PuzzleRecord& record);

    // The snapshot board, when it holds a valid one.
    std::optional<BoardPowers> Board() const;

    // Whether an undo has a board to go back to.
    bool HasBoard() const;
    // The game's best power after an undo: the highest power on the snapshot board, at least 1.
    // 1 when the snapshot holds no valid board.
    int HighestPower() const;
};

}

/*
 * Moves the undo state between the board in memory and the player record. The board is kept as
 * JSON text and parsed again on each question, so Board, HasBoard and HighestPower depend on that
 * text alone.
 */
#include "puzzle/UndoSnapshot.h"

#include "puzzle/BoardSave.h"
#include "data/PuzzleRecord.h"

#include <algorithm>

namespace chainly {

UndoSnapshot UndoSnapshot::Take(const BoardPowers& saveData, double currentScore, int nextStartPower)
{
    return { BoardSave::Print(saveData), currentScore, nextStartPower };
}

void UndoSnapshot::Write(PuzzleRecord& record, const BoardPowers& saveData, double currentScore, int nextStartPower)
{
    record.SetPrePuzzleData(BoardSave::ToJson(saveData));
    record.SetPreCurrentScore(currentScore);
    record.SetPreNextStartPower(nextStartPower);
}

UndoSnapshot UndoSnapshot::Read(const PuzzleRecord& record)
{
    nlohmann::json board = record.PrePuzzleData();
    return { board.is_null() ? std::string() : board.dump(), record.PreCurrentScore(), record.PreNextStartPower() };
}

void UndoSnapshot::Clear(PuzzleRecord& record)
{
    UndoSnapshot cleared = Cleared();
    // An empty array holds no cells, so after this there is no board to go back to, while the
    // score and spawn base return to 0.
    record.SetPrePuzzleData(nlohmann::json::array());
    record.SetPreCurrentScore(cleared.preCurrentScore);
    record.SetPreNextStartPower(cleared.preNextStartPower);
}

std::optional<BoardPowers> UndoSnapshot::Board() const
{
    BoardSave::ReadResult read = BoardSave::Read(prePuzzleData);
    if (!read.HasBoard())
        return std::nullopt;
    return read.powers;
}

bool UndoSnapshot::HasBoard() const
{
    return BoardSave::Read(prePuzzleData).HasBoard();
}

int UndoSnapshot::HighestPower() const
{
    auto board = BoardSave::Parse(prePuzzleData);
    if (!board)
        return 1;
    // The floor of 1 matches the answer given when the text can't be parsed.
    return std::max(1, *std::max_element(board->begin(), board->end()));
}

}

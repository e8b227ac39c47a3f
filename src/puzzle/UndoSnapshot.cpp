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

bool UndoSnapshot::HasBoard() const
{
    return BoardSave::Read(prePuzzleData).HasBoard();
}

int UndoSnapshot::HighestPower() const
{
    auto board = BoardSave::Parse(prePuzzleData);
    if (!board)
        return 1;
    return std::max(1, *std::max_element(board->begin(), board->end()));
}

}

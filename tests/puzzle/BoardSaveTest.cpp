/*
 * Checks the text form of a board in both directions, and the undo snapshot that stores a board as
 * that same text. Read sorts a text by status, telling an absent save from a damaged one, while
 * Parse gives a board or nothing. Most cases start from a valid text of 40 entries with one entry
 * swapped, so a refusal can be traced to that entry.
 */
#include "puzzle/BoardSave.h"
#include "puzzle/UndoSnapshot.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <string>

namespace chainly {

namespace {

    // A text of 40 entries where entry `at` is replaced by `entry`.
    std::string BoardTextWith(int at, const std::string& entry)
    {
        std::string text = "[";
        for (int i = 0; i < 40; ++i) {
            if (i > 0)
                text += ",";
            // The filler runs 1 to 6 and starts over, so an `at` of -1 matches no entry and gives
            // a plain valid board. The entry goes in as raw text, which is how "1,1" turns 40
            // entries into 41.
            text += i == at ? entry : std::to_string(i % 6 + 1);
        }
        return text + "]";
    }

}

TEST(BoardSave, PrintsCompactlyAndRoundTrips)
{
    BoardPowers board {};
    board.fill(1);
    board[0] = 718;
    board[39] = 12;
    std::string text = BoardSave::Print(board);
    std::string expected = "[718,";
    for (int i = 1; i < 39; ++i)
        expected += "1,";
    EXPECT_EQ(text, expected + "12]");
    EXPECT_EQ(BoardSave::Parse(text), board);

    SeededRandom random(3);
    for (int round = 0; round < 50; ++round) {
        // Powers have to stay within 1 to 718 here: anything higher is read back as 718 and would
        // not compare equal.
        for (int& p : board)
            p = random.Range(1, 719);
        auto back = BoardSave::Parse(BoardSave::Print(board));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, board);
    }
}

TEST(BoardSave, NoSavedGameTexts)
{
    // An empty array counts as no save, just like blank text or null, and not as a board with too
    // few entries.
    for (const char* text : { "", "   ", "null", "[]", " [ ] " }) {
        auto result = BoardSave::Read(text);
        EXPECT_EQ(result.status, BoardSave::Status::NoSave) << "'" << text << "'";
        EXPECT_FALSE(BoardSave::Parse(text).has_value());
    }
}

TEST(BoardSave, DamagedTextsGiveNoBoard)
{
    // Covers text that is not JSON, JSON of the wrong kind, wrong entry counts, entries that are
    // not positive whole numbers, and extreme length or nesting. The array holding 5000 spaces
    // must be Damaged although the short " [ ] " above is NoSave.
    const std::string damaged[] = {
        "[1,2,3",
        "hello",
        "{\"a\":1}",
        "42",
        "\"[1,2]\"",
        "[1,2,3]",
        BoardTextWith(-1, "") + "x",
        BoardTextWith(0, "1,1"), // 41 entries
        BoardTextWith(0, "0"),
        BoardTextWith(5, "-3"),
        BoardTextWith(5, "2.5"),
        BoardTextWith(5, "\"7\""),
        BoardTextWith(5, "true"),
        BoardTextWith(5, "null"),
        BoardTextWith(5, "[3]"),
        BoardTextWith(5, "{}"),
        "[" + std::string(5000, ' ') + "]",
        std::string(100000, '['),
        std::string(2000, '[') + std::string(2000, ']'), // deeply nested yet short enough to be read
    };
    for (const std::string& text : damaged) {
        EXPECT_EQ(BoardSave::Read(text).status, BoardSave::Status::Damaged) << text.substr(0, 60);
        EXPECT_FALSE(BoardSave::Parse(text).has_value());
    }
    // 39 entries: drop the last one.
    std::string short39 = BoardTextWith(-1, "");
    // Cutting at the last comma also removes the closing bracket, so it is put back to leave valid
    // JSON that is one entry short.
    short39 = short39.substr(0, short39.rfind(',')) + "]";
    EXPECT_EQ(BoardSave::Read(short39).status, BoardSave::Status::Damaged);
}

TEST(BoardSave, EntriesAtOrAboveTheCapAreHeldAtTheCap)
{
    // The twenty nines do not fit in 64 bits and 1e30 is far larger still, yet both must end at
    // the cap rather than wrap. 5.0 passes because its value is whole, while 2.5 is refused above.
    const std::pair<std::string, int> cases[] = {
        { "718", 718 }, { "800", 718 }, { "99999999999999999999", 718 }, { "1e30", 718 }, { "5.0", 5 }, { "717", 717 },
    };
    for (const auto& [entry, power] : cases) {
        auto board = BoardSave::Parse(BoardTextWith(7, entry));
        ASSERT_TRUE(board.has_value()) << entry;
        EXPECT_EQ((*board)[7], power) << entry;
    }
    // Whitespace from another writer is still JSON.
    auto spaced = BoardSave::Parse(" [ 3 ," + BoardTextWith(-1, "").substr(3) + "\n");
    // The substr(3) dropped "[1,", so the spaced 3 takes the place of the first entry and the
    // count stays 40.
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ((*spaced)[0], 3);
}

TEST(UndoSnapshot, TakeAndClear)
{
    BoardPowers board {};
    board.fill(2);
    board[13] = 10;
    UndoSnapshot snapshot = UndoSnapshot::Take(board, 1234.0, 3);
    EXPECT_EQ(snapshot.prePuzzleData, BoardSave::Print(board));
    EXPECT_DOUBLE_EQ(snapshot.preCurrentScore, 1234.0);
    EXPECT_EQ(snapshot.preNextStartPower, 3);
    EXPECT_TRUE(snapshot.HasBoard());
    EXPECT_EQ(snapshot.HighestPower(), 10);

    // A cleared snapshot holds "[]", one of the texts read as no save, and its highest power falls
    // back to 1.
    UndoSnapshot cleared = UndoSnapshot::Cleared();
    EXPECT_EQ(cleared.prePuzzleData, "[]");
    EXPECT_DOUBLE_EQ(cleared.preCurrentScore, 0.0);
    EXPECT_EQ(cleared.preNextStartPower, 0);
    EXPECT_FALSE(cleared.HasBoard());
    EXPECT_EQ(cleared.HighestPower(), 1);
}

}

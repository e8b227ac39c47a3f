/*
 * Pins down the rules for building a chain and for what it is worth, then the sounds that go with
 * it. Classify judges one offered block against the chain so far, LinkValue sums the chain and
 * ChainPower turns that sum into the merged block's power. LinkChain is the stateful side: it
 * takes blocks one at a time and has to keep cells, value and badge in step as blocks are added or
 * taken back. LinkNotes picks note indices and has to stay in range for odd counts.
 */
#include "puzzle/ChainRules.h"
#include "puzzle/LinkChain.h"
#include "puzzle/LinkNotes.h"

#include <gtest/gtest.h>

#include <vector>

namespace chainly {

namespace {

    // Cells for the tables, as (column, row).
    int Cell(int column, int row) { return BoardGeometry::CellIndex(column, row); }

}

TEST(ChainRules, AcceptAndRefuseTable)
{
    // `cells` and `powers` run in parallel, oldest block first; `cell` and `power` describe the
    // block now offered to the chain.
    struct Case {
        const char* what;
        std::vector<int> cells;
        std::vector<int> powers;
        int cell;
        int power;
        ChainStep expected;
    };
    // The second block must equal the first; later ones may equal the last or be one higher.
    // Adjacency is measured from the last block, diagonals included: (0, 1) extends (0, 0), (1, 0)
    // because it touches (1, 0) diagonally. Going back to the second-last block undoes a step, and
    // other blocks already in the chain are ignored.
    const Case cases[] = {
        { "second equal, right", { Cell(1, 1) }, { 3 }, Cell(2, 1), 3, ChainStep::Extend },
        { "second equal, diagonal", { Cell(1, 1) }, { 3 }, Cell(2, 2), 3, ChainStep::Extend },
        { "second equal, other diagonal", { Cell(1, 1) }, { 3 }, Cell(0, 0), 3, ChainStep::Extend },
        { "second one more", { Cell(1, 1) }, { 3 }, Cell(2, 1), 4, ChainStep::Ignore },
        { "second one less", { Cell(1, 1) }, { 3 }, Cell(2, 1), 2, ChainStep::Ignore },
        { "third equal", { Cell(1, 1), Cell(2, 1) }, { 3, 3 }, Cell(3, 1), 3, ChainStep::Extend },
        { "third one more", { Cell(1, 1), Cell(2, 1) }, { 3, 3 }, Cell(3, 2), 4, ChainStep::Extend },
        { "third two more", { Cell(1, 1), Cell(2, 1) }, { 3, 3 }, Cell(3, 1), 5, ChainStep::Ignore },
        { "power going down", { Cell(1, 1), Cell(2, 1), Cell(3, 1) }, { 3, 3, 4 }, Cell(4, 1), 3, ChainStep::Ignore },
        { "after a rise, equal again", { Cell(1, 1), Cell(2, 1), Cell(3, 1) }, { 3, 3, 4 }, Cell(4, 1), 4, ChainStep::Extend },
        { "two apart in a row", { Cell(0, 0) }, { 1 }, Cell(2, 0), 1, ChainStep::Ignore },
        { "two apart in a column", { Cell(0, 0) }, { 1 }, Cell(0, 2), 1, ChainStep::Ignore },
        { "row wrap is no neighbour", { Cell(4, 0) }, { 1 }, Cell(0, 1), 1, ChainStep::Ignore },
        { "neighbour of the first, not of the last", { Cell(0, 0), Cell(1, 0) }, { 1, 1 }, Cell(0, 1), 1, ChainStep::Extend },
        { "neighbour of the first only", { Cell(0, 0), Cell(1, 1) }, { 1, 1 }, Cell(0, 1), 1, ChainStep::Extend },
        { "not next to the last", { Cell(0, 0), Cell(1, 1), Cell(2, 2) }, { 1, 1, 1 }, Cell(0, 1), 1, ChainStep::Ignore },
        { "second-last takes back", { Cell(0, 0), Cell(1, 0) }, { 1, 1 }, Cell(0, 0), 1, ChainStep::TakeBack },
        { "second-last of three", { Cell(0, 0), Cell(1, 0), Cell(2, 0) }, { 1, 1, 2 }, Cell(1, 0), 1, ChainStep::TakeBack },
        { "last block itself", { Cell(0, 0), Cell(1, 0) }, { 1, 1 }, Cell(1, 0), 1, ChainStep::Ignore },
        { "earlier block", { Cell(0, 0), Cell(1, 0), Cell(1, 1) }, { 1, 1, 1 }, Cell(0, 0), 1, ChainStep::Ignore },
        { "only block", { Cell(0, 0) }, { 1 }, Cell(0, 0), 1, ChainStep::Ignore },
        { "empty chain", {}, {}, Cell(0, 0), 1, ChainStep::Ignore },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChainRules::Classify(c.cells, c.powers, c.cell, c.power), c.expected) << c.what;
}

TEST(ChainRules, LinkValueAndChainPowerTable)
{
    struct Case {
        std::vector<int> powers;
        std::int64_t linkValue;
        int chainPower;
    };
    // Each block after the first adds 2 to the power (its power - first power + 1). For 1,1,2,3
    // that is 2 + 4 + 8 = 14, whose exponent rounds down to 3, giving 1 + 3 = 4. The long row from
    // 700 adds up to 2^20 - 2, so 700 + 19 = 719 is held at 718.
    const Case cases[] = {
        { { 1 }, 0, 1 },
        { { 1, 1 }, 2, 2 },
        { { 1, 1, 1 }, 4, 3 },
        { { 1, 1, 1, 1 }, 6, 3 },
        { { 1, 1, 2 }, 6, 3 },
        { { 1, 1, 2, 2 }, 10, 4 },
        { { 1, 1, 2, 3 }, 14, 4 },
        { { 5, 5, 5, 5, 5, 5, 5, 5 }, 14, 8 },
        { { 700, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714, 715, 716, 717, 718 }, 1048574, 718 },
        { { 718, 718 }, 2, 718 },
    };
    for (const Case& c : cases) {
        std::int64_t v = ChainRules::LinkValue(c.powers);
        EXPECT_EQ(v, c.linkValue);
        EXPECT_EQ(ChainRules::ChainPower(c.powers.front(), v), c.chainPower);
    }
    // A link value that is a power of two lands exactly on its exponent.
    EXPECT_EQ(ChainRules::ChainPower(3, 8192), 16);
    // 8191 is one short of 2^13, so its exponent is 12 and the result 3 + 12 = 15. A logarithm
    // rounded to the nearest whole number would wrongly give 16.
    EXPECT_EQ(ChainRules::ChainPower(3, 8191), 15);
    EXPECT_EQ(ChainRules::ChainPower(717, 2), 718);
    // A link value of 0 leaves the first block's power as it is, and the cap still applies to it.
    EXPECT_EQ(ChainRules::ChainPower(800, 0), 718);
}

TEST(ChainRules, LongClimbingChainDoesNotOverflow)
{
    // 40 blocks rising every step after the second: far beyond 32 bits, exact in 64.
    std::vector<int> powers { 1, 1 };
    for (int p = 2; powers.size() < 40; ++p)
        powers.push_back(p);
    std::int64_t v = ChainRules::LinkValue(powers);
    // The powers run 1, 1, 2 up to 39, so the sum is 2^1 + 2^2 + ... + 2^39 = 2^40 - 2, and its
    // exponent 39 gives power 40 below.
    EXPECT_EQ(v, (std::int64_t { 1 } << 40) - 2);
    EXPECT_EQ(ChainRules::ChainPower(1, v), 40);

    // Longer than any board allows: saturates instead of wrapping.
    std::vector<int> huge { 1, 1 };
    for (int p = 2; huge.size() < 200; ++p)
        huge.push_back(p);
    EXPECT_GT(ChainRules::LinkValue(huge), 0);
    // 662 is 600 + 62, where 62 is the highest exponent a positive signed 64-bit value can have.
    EXPECT_EQ(ChainRules::ChainPower(600, ChainRules::LinkValue(huge)), 662);
}

TEST(ChainRules, BadgeShowsCappedPowerAndCount)
{
    // The badge number is 2 to the power, here 2^3 = 8; `unlimited` is set at the cap of 718 but
    // not yet at 717.
    auto badge = ChainRules::BadgeFor(3, 3);
    EXPECT_EQ(badge.power, 3);
    EXPECT_FALSE(badge.unlimited);
    EXPECT_DOUBLE_EQ(badge.Number(), 8.0);

    auto capped = ChainRules::BadgeFor(718, 2);
    EXPECT_TRUE(capped.unlimited);
    EXPECT_EQ(capped.power, 718);
    EXPECT_FALSE(ChainRules::BadgeFor(717, 2).unlimited);
}

TEST(LinkChain, BuildTakeBackAndRebuild)
{
    // Enter both judges and applies a step. The link value follows the chain: 2 + 4 = 6 with three
    // blocks, 2 after one take-back and 0 after the next.
    LinkChain chain;
    chain.Start(Cell(0, 0), 1);
    EXPECT_EQ(chain.ChainPower(), 1);
    EXPECT_EQ(chain.Enter(Cell(1, 0), 2), ChainStep::Ignore); // second must be equal
    EXPECT_EQ(chain.Enter(Cell(1, 1), 1), ChainStep::Extend);
    EXPECT_EQ(chain.Enter(Cell(2, 1), 2), ChainStep::Extend);
    EXPECT_EQ(chain.linkTotalValue(), 6);
    EXPECT_EQ(chain.Badge().power, 3);
    EXPECT_EQ(chain.Badge().linkCount, 3);

    EXPECT_EQ(chain.Enter(Cell(0, 0), 1), ChainStep::Ignore); // not the second-last
    EXPECT_EQ(chain.Enter(Cell(1, 1), 1), ChainStep::TakeBack);
    EXPECT_EQ(chain.Cells(), (std::vector<int> { Cell(0, 0), Cell(1, 1) }));
    EXPECT_EQ(chain.linkTotalValue(), 2);
    // The same cell was ignored above while three blocks were linked; now it is the second-last,
    // so it takes a block back.
    EXPECT_EQ(chain.Enter(Cell(0, 0), 1), ChainStep::TakeBack);
    EXPECT_EQ(chain.Length(), 1);
    EXPECT_EQ(chain.linkTotalValue(), 0);
    EXPECT_EQ(chain.ChainPower(), 1); // the badge shows the first block's own power again

    chain.Start(Cell(4, 7), 900); // a first block above the cap
    EXPECT_EQ(chain.firstPower(), 718);
    EXPECT_TRUE(chain.Badge().unlimited);
}

TEST(LinkNotes, StepsClimbAndWrap)
{
    // The first argument is the previous note index, with -1 for none yet. A step past the end, or
    // from an index already outside, goes to 0, and so does a count of zero.
    EXPECT_EQ(LinkNotes::Next(-1, 4), 0);
    EXPECT_EQ(LinkNotes::Next(2, 4), 3);
    EXPECT_EQ(LinkNotes::Next(3, 4), 0);
    EXPECT_EQ(LinkNotes::Next(9, 4), 0);
    EXPECT_EQ(LinkNotes::Next(0, 0), 0);
}

TEST(LinkNotes, ChordTable)
{
    struct Case {
        int dragCount, noteCount;
        std::array<int, 3> notes;
    };
    // Each note lies two above the one before, and a step past the end restarts at 0 instead of
    // keeping the remainder: from 5 of 8 it goes 5, 7, then 9 becomes 0, not 1. A start outside
    // the range, such as 8 or -1, counts as 0.
    const Case cases[] = {
        { 0, 8, { 0, 2, 4 } },
        { 5, 8, { 5, 7, 0 } },
        { 6, 8, { 6, 0, 2 } },
        { 8, 8, { 0, 2, 4 } },
        { -1, 8, { 0, 2, 4 } },
        { 0, 2, { 0, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkNotes::Chord(c.dragCount, c.noteCount), c.notes) << c.dragCount << "/" << c.noteCount;
}

}

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "ui/LmAnimation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

constexpr const char* UNTOUCHED { "untouched" };

struct CountFixture : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    TextView* label { stage.Root().Add<TextView>("Coins", UNTOUCHED) };
    std::unique_ptr<LmAnimation> animation { std::make_unique<LmAnimation>(stage) };

    // The label's text after each of `frames` frames.
    std::vector<std::string> Run(int frames)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < frames; ++i) {
            driver.Frames(1);
            texts.push_back(label->Text());
        }
        return texts;
    }
    // Whether a count still writes: the sentinel survives a few frames only when none is running.
    bool StillCounting()
    {
        label->SetText(UNTOUCHED);
        driver.Frames(3);
        return label->Text() != UNTOUCHED;
    }
};

std::vector<std::string> Numbers(std::int64_t first, std::int64_t step, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::to_string(first + step * i));
    return out;
}

}

TEST_F(CountFixture, CountsOneStepPerFrameAndEndsOnTheTarget)
{
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    EXPECT_EQ(label->Text(), UNTOUCHED) << "nothing is written before the first frame";
    EXPECT_EQ(Run(60), Numbers(10, 10, 60));
    // The step that lands on the target is not the last: the next one passes it and writes it again.
    EXPECT_EQ(Run(1).back(), "600");
    EXPECT_FALSE(StillCounting());
}

TEST_F(CountFixture, AStepTruncatedToZeroBecomesOne)
{
    animation->AnimateNumber(*label, 0, 5, 1.0f, "N0");
    // 5 / 60 truncates to 0, so the count runs at 1 a frame and the sixth frame lands on the target.
    EXPECT_EQ(Run(5), (std::vector<std::string> { "1", "2", "3", "4", "5" }));
    EXPECT_TRUE(StillCounting());
    EXPECT_EQ(label->Text(), "5");
    EXPECT_FALSE(StillCounting());
}

TEST_F(CountFixture, CountsDownAndEndsExactlyOnTheTarget)
{
    animation->AnimateNumber(*label, 100, 0, 0.5f, "N0");
    std::vector<std::string> texts = Run(34);
    // -100 / 30 truncates to -3: 97 ... 1, then the target instead of -2.
    std::vector<std::string> expected = Numbers(97, -3, 33);
    expected.push_back("0");
    EXPECT_EQ(texts, expected);
    EXPECT_FALSE(StillCounting());
}

TEST_F(CountFixture, EqualEndsWriteNothingAndLeaveARunningCountAlone)
{
    animation->AnimateNumber(*label, 10, 10, 1.0f, "N0");
    driver.Frames(5);
    EXPECT_EQ(label->Text(), UNTOUCHED);

    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    driver.Frames(10);
    animation->AnimateNumber(*label, 7, 7, 1.0f, "N0");
    EXPECT_EQ(Run(50).back(), "600");
}

TEST_F(CountFixture, ANewCountOnTheSameLabelReplacesTheOld)
{
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    driver.Frames(10);
    ASSERT_EQ(label->Text(), "100");

    animation->AnimateNumber(*label, 1000, 0, 1.0f, "N0");
    // Only the new count writes from the next frame on: -1000 / 60 truncates to -16, 62 steps, then 0.
    std::vector<std::string> expected = Numbers(984, -16, 62);
    expected.push_back("0");
    EXPECT_EQ(Run(63), expected);
    EXPECT_FALSE(StillCounting());
}

TEST_F(CountFixture, AReplacedCountLeavesTheNextCountFree)
{
    // After a replacement the bookkeeping is clean: a third count runs to its end untouched.
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    driver.Frames(2);
    animation->AnimateNumber(*label, 0, 60, 1.0f, "N0");
    driver.Frames(70);
    ASSERT_EQ(label->Text(), "60");

    animation->AnimateNumber(*label, 0, 120, 1.0f, "N0");
    EXPECT_EQ(Run(60), Numbers(2, 2, 60));
}

TEST_F(CountFixture, CountsOnDifferentLabelsRunSideBySide)
{
    auto* other = stage.Root().Add<TextView>("Score");
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    animation->AnimateNumber(*other, 0, 60, 1.0f, "N0");
    driver.Frames(60);
    EXPECT_EQ(label->Text(), "600");
    EXPECT_EQ(other->Text(), "60");
}

TEST_F(CountFixture, ADestroyedLabelEndsItsCount)
{
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    driver.Frames(5);
    label->Destroy();
    driver.Frames(5);

    label = stage.Root().Add<TextView>("Coins");
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    EXPECT_EQ(Run(60), Numbers(10, 10, 60));
}

TEST_F(CountFixture, CountsEndWithTheirManager)
{
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    driver.Frames(5);
    animation.reset();
    EXPECT_FALSE(StillCounting());
}

TEST_F(CountFixture, CountsFrameByFrameWhileTheGameIsPaused)
{
    stage.Clock().SetTimeScale(0.0f);
    animation->AnimateNumber(*label, 0, 600, 1.0f, "N0");
    EXPECT_EQ(Run(60).back(), "600");
}

TEST_F(CountFixture, WideCountsFormatTheirSteps)
{
    animation->AnimateNumber(*label, std::int64_t { 0 }, std::int64_t { 6'000'000'000'000 }, 1.0f, "N0");
    std::vector<std::string> texts = Run(60);
    EXPECT_EQ(texts.front(), "100,000,000,000");
    EXPECT_EQ(texts.back(), "6,000,000,000,000");
}

TEST_F(CountFixture, RangesAtTheLimitsOfTheWidthEndOnTheTarget)
{
    // No time to count, or a step far beyond the range: the target within a few frames, no overflow on
    // the way (the sanitizer build checks).
    const struct {
        std::int64_t from;
        std::int64_t to;
        float duration;
        bool wide;
        const char* expected;
    } cases[] = {
        { 0, 1000, 0.0f, false, "1,000" },
        { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0.0f, false, "2,147,483,647" },
        { std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0.001f, false, "-2,147,483,648" },
        { std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 0.0f, true, "9,223,372,036,854,775,807" },
        { std::numeric_limits<std::int64_t>::max(), 0, 0.0f, true, "0" },
        { 5, 500, -1.0f, false, "500" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.wide)
            animation->AnimateNumber(*label, c.from, c.to, c.duration, "N0");
        else
            animation->AnimateNumber(*label, static_cast<std::int32_t>(c.from), static_cast<std::int32_t>(c.to), c.duration, "N0");
        driver.Frames(3);
        EXPECT_EQ(label->Text(), c.expected);
        EXPECT_FALSE(StillCounting());
    }
    // A range inside the width with no time to count takes the one frame.
    animation->AnimateNumber(*label, 0, 1000, 0.0f, "N0");
    driver.Frames(1);
    EXPECT_EQ(label->Text(), "1,000");
}

}

/*
 * Drives SoundRenderer with jobs that are called again and again, each call doing one slice and
 * returning nothing until the clip is complete. With no workers the caller's own TakeReady calls
 * do the work, and with a worker the destructor has to stop it between slices.
 */
#include "app/SoundBank.h"
#include "app/SoundRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace chainly {
namespace {

// A clip that needs `slices` calls, counting them.
SoundRenderer::Job Sliced(int slices, float value, std::shared_ptr<std::atomic<int>> calls)
{
    // Held by pointer because a lambda's by-value captures are const in its call, and copies of
    // the job must count down together.
    auto left = std::make_shared<int>(slices);
    return [=](StopFlag) -> std::optional<SoundSynth::Buffer> {
        ++*calls;
        // With three slices the count goes 3, 2, 1, 0: two calls return nothing and the third
        // gives the buffer.
        if (--*left > 0)
            return std::nullopt;
        return SoundSynth::Buffer(4, value);
    };
}

TEST(SoundRenderer, WithoutWorkersEachTakeRendersOneSliceInOrder)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    SoundRenderer renderer({ Sliced(3, 0.25f, calls), Sliced(1, 0.5f, calls) }, 0);
    std::vector<std::size_t> order;
    int takes = 0;
    while (!renderer.AllTaken()) {
        // Bounds the loop, so a renderer that never finishes fails the test and does not hang it.
        ASSERT_LT(++takes, 10);
        const int before = *calls;
        for (const auto& done : renderer.TakeReady())
            order.push_back(done.index);
        EXPECT_EQ(*calls - before, 1) << "one slice a frame, so no frame waits for a whole clip";
    }
    // Three slices for the first clip and one for the second.
    EXPECT_EQ(takes, 4);
    EXPECT_EQ(order, (std::vector<std::size_t> { 0, 1 }));
}

// The workers' case is held to the whole render by the sound bank's own test.
TEST(SoundRenderer, TheInlineRenderGivesTheSameClipsAsAWholeRender)
{
    const auto reference = SoundBank::RenderAll();
    for (int workers : { 0 }) {
        std::vector<SoundRenderer::Job> jobs;
        for (const auto& recipe : SoundBank::Recipes())
            jobs.push_back(recipe.render());
        SoundRenderer renderer(std::move(jobs), workers);
        std::vector<SoundRenderer::Finished> got = renderer.TakeAll();
        ASSERT_EQ(got.size(), reference.size()) << workers;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].wav == SoundSynth::EncodeWav(reference[i].pcm)) << reference[i].name << " with " << workers << " workers";
    }
}

TEST(SoundRenderer, DestroyingItStopsTheWorkersBetweenSlices)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    {
        SoundRenderer renderer({ Sliced(1000000, 0.0f, calls) }, 1);
        // Waits for the first slice, so the renderer is destroyed in the middle of the job and not
        // before it began.
        while (*calls == 0) {
        }
    }
    const int atStop = *calls;
    EXPECT_LT(atStop, 1000000);
    EXPECT_EQ(*calls, atStop) << "no slice runs after the renderer is gone";
}

}
}

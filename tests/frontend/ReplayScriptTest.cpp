/*
 * Checks the input scripts from text to frames. ReplayScript::Parse() turns lines into commands
 * that keep their line numbers, or reports one fault. ScriptPlayer then takes the commands, sends
 * input to the stage before each frame, and hands out screenshot paths and the wish to quit. The
 * caller runs the loop, so the order of its steps decides which frame a command belongs to.
 */
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "frontend/sdl/ReplayScript.h"
#include "frontend/sdl/ScriptPlayer.h"

#include <gtest/gtest.h>

namespace chainly {

using Kind = ScriptCommand::Kind;

TEST(ReplayScript, ParsesEveryCommand)
{
    ReplayScript s = ReplayScript::Parse("# a tap and a drag\n"
                                         "down 100 200\n"
                                         "  move 150.5\t250  \r\n"
                                         "up 720 1280\n"
                                         "\n"
                                         "key back\n"
                                         "wait 0.25\n"
                                         "shot /tmp/x.png\n"
                                         "quit");
    ASSERT_TRUE(s.Ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 7u);
    const struct {
        Kind kind;
        Vec2 position;
        int line;
    } expected[] = { { Kind::Down, { 100, 200 }, 2 }, { Kind::Move, { 150.5f, 250 }, 3 }, { Kind::Up, { 720, 1280 }, 4 },
        { Kind::KeyBack, {}, 6 }, { Kind::Wait, {}, 7 }, { Kind::Shot, {}, 8 }, { Kind::Quit, {}, 9 } };
    for (std::size_t i = 0; i < s.commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.commands[i].kind, expected[i].kind);
        EXPECT_EQ(s.commands[i].position, expected[i].position);
        EXPECT_EQ(s.commands[i].line, expected[i].line);
    }
    EXPECT_DOUBLE_EQ(s.commands[4].seconds, 0.25);
    EXPECT_EQ(s.commands[5].path, "/tmp/x.png");
}

TEST(ReplayScript, ReportsTheFirstFaultWithItsLine)
{
    // The canvas edges themselves are allowed, as the test above uses 720 and 1280, so 721 is the
    // first whole number too far right. NaN needs its own case because it compares false with both
    // ends of a range.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "down 1", "line 1: down needs X Y" },
        { "quit\nmove a b", "line 2: move needs X Y" },
        { "up 1 2 3", "line 1: up needs X Y" },
        { "down -1 5", "line 1: position outside the canvas 0..720 x 0..1280" },
        { "down 721 5", "line 1: position outside the canvas 0..720 x 0..1280" },
        { "key home", "line 1: only \"key back\" is known" },
        { "wait", "line 1: wait needs SECONDS from 0 to 86400" },
        { "wait -2", "line 1: wait needs SECONDS from 0 to 86400" },
        { "wait nan", "line 1: wait needs SECONDS from 0 to 86400" },
        { "shot", "line 1: shot needs one PATH.png (no spaces)" },
        { "quit now", "line 1: quit takes nothing" },
        { "\n\njump 1 2", "line 3: unknown command \"jump\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReplayScript s = ReplayScript::Parse(c.text);
        EXPECT_EQ(s.error, c.error);
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(ScriptPlayer, InputTakesAFrameEachAndWaitsCountFrames)
{
    ReplayScript s = ReplayScript::Parse("down 360 640\nwait 0.05\nup 360 640\nshot a.png\nshot b.png\nwait 0\nquit\n");
    ASSERT_TRUE(s.Ok());
    Stage stage;
    auto* tile = stage.Root().Add<ImageView>("Tile");
    std::vector<std::pair<std::string, std::uint64_t>> log;
    tile->onPointerDown = [&](const TouchEvent&) { log.emplace_back("down", stage.Clock().FrameCount()); };
    tile->onPointerUp = [&](const TouchEvent&) { log.emplace_back("up", stage.Clock().FrameCount()); };

    ScriptPlayer player(std::move(s.commands));
    std::vector<std::string> shots;
    int frames = 0;
    // The limit ends the loop if the player never asks to quit; the frame count checked at the end
    // would then be 100 and fail.
    while (frames < 100) {
        player.BeforeFrame(stage);
        // Shots are collected before the frame with this number runs, so they show what the frames
        // before it left.
        for (auto& p : player.TakeShots())
            shots.push_back(p + "@" + std::to_string(frames));
        if (player.WantsQuit())
            break;
        stage.Frame(1.0 / 60.0);
        ++frames;
    }
    // down on frame 1, three frames of waiting (0.05 s), up on frame 5, the shots after it, then quit.
    ASSERT_EQ(log.size(), 2u);
    // The clock counts from 0: down at 0, then 0.05 s at 60 frames a second is three frames, 1 to
    // 3, and up at 4.
    EXPECT_EQ(log[0], std::make_pair(std::string("down"), std::uint64_t { 0 }));
    EXPECT_EQ(log[1], std::make_pair(std::string("up"), std::uint64_t { 4 }));
    EXPECT_EQ(shots, (std::vector<std::string> { "a.png@5", "b.png@5" }));
    // Two shots, a wait of 0 and quit all fit into one call, so none of them costs a frame.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(player.Finished());
}

}

#pragma once

#include "frontend/sdl/ReplayScript.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace chainly {

class Stage;

// Plays a replay script into a stage, frame by frame. Each input command (down, move, up, key back) takes
// one frame: it is queued before that frame runs. `wait S` lets round(S x 60) frames pass. `shot` asks for a
// picture of the frame last drawn (taken before the next frame runs); `quit` ends the run.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands);

    // Call before every Stage::Frame.
    void BeforeFrame(Stage& stage);
    // Screenshots met by the last BeforeFrame, to write before the frame runs (then forgotten).
    std::vector<std::string> TakeShots();

    bool WantsQuit() const { return m_quit; }
    // `video`: the host asks its rewarded videos for one.
    std::function<void()> onVideo;
    // Every command has been played (a final wait included).
    bool Finished() const { return m_next >= m_commands.size() && m_waitFrames == 0; }

private:
    std::vector<ScriptCommand> m_commands;
    std::size_t m_next { 0 };
    long m_waitFrames { 0 };
    std::vector<std::string> m_shots;
    bool m_quit { false };
};

}

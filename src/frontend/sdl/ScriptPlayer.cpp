/*
 * Walks through the command list, called once before each frame. Input, video, quit and waits of
 * at least one frame end the call, while shots and shorter waits let it run on to the next
 * command. Shot paths collect until TakeShots hands them over, so it should follow each
 * BeforeFrame.
 */
#include "frontend/sdl/ScriptPlayer.h"

#include "engine/Stage.h"

#include <cmath>

namespace chainly {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands)
    : m_commands(std::move(commands))
{
}

void ScriptPlayer::BeforeFrame(Stage& stage)
{
    if (m_quit)
        return;
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    while (m_next < m_commands.size()) {
        const ScriptCommand& cmd = m_commands[m_next++];
        switch (cmd.kind) {
        case ScriptCommand::Kind::Down: stage.QueuePointerDown(cmd.position); return;
        case ScriptCommand::Kind::Move: stage.QueuePointerMove(cmd.position); return;
        case ScriptCommand::Kind::Up: stage.QueuePointerUp(cmd.position); return;
        case ScriptCommand::Kind::KeyBack: stage.QueueKey(Key::Back); return;
        case ScriptCommand::Kind::Wait: {
            // A wait of 0.5 s is 30 frames: this call plus 29 counted down above. A wait of 0.008
            // s rounds to 0 and costs no frame.
            long frames = std::lround(cmd.seconds * 60.0);
            if (frames > 0) {
                m_waitFrames = frames - 1; // this frame is the first of them
                return;
            }
            break;
        }
        case ScriptCommand::Kind::Shot: m_shots.push_back(cmd.path); break;
        case ScriptCommand::Kind::Video:
            if (onVideo)
                onVideo();
            return;
        case ScriptCommand::Kind::Quit: m_quit = true; return;
        }
    }
}

std::vector<std::string> ScriptPlayer::TakeShots()
{
    auto shots = std::move(m_shots);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_shots.clear();
    return shots;
}

}

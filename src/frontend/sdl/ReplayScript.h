#pragma once

#include "engine/Vec2.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// A replay script for the desktop game, one command a line; blank lines and lines starting with '#' are
// skipped. Coordinates are canvas units (0..720 x 0..1280, origin top-left):
//   down X Y | move X Y | up X Y   pointer input
//   key back                       the back key
//   wait SECONDS                   let the game run (whole frames of 1/60 s, rounded to nearest)
//   shot PATH.png                  write a screenshot of the frame just drawn
//   video                          ask for a rewarded video, as a free-coin key does
//   quit                           stop the game
struct ScriptCommand {
    enum class Kind { Down, Move, Up, KeyBack, Wait, Shot, Video, Quit };
    Kind kind { Kind::Quit };
    Vec2 position;
    double seconds { 0.0 };
    std::string path;
    int line { 0 };
};

struct ReplayScript {
    std::vector<ScriptCommand> commands;
    // The first fault with its line number; empty when the whole text was understood.
    std::string error;
    bool Ok() const { return error.empty(); }

    static ReplayScript Parse(std::string_view text);
};

}

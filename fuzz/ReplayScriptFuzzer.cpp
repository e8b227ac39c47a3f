// The desktop game's replay script (--script FILE): every command it accepts must be one the
// game can carry out, inside the canvas and within the wait's bounds.
#include "FuzzCheck.h"
#include "frontend/sdl/ReplayScript.h"

#include <cmath>
#include <cstdint>
#include <string_view>

using namespace chainly;
using chainly::fuzz::Require;

// A script is either refused whole, with no commands and an error naming a line, or accepted with
// commands that each pass the checks below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReplayScript script = ReplayScript::Parse(text);
    if (!script.Ok()) {
        Require(script.commands.empty(), "a refused script kept commands");
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        Require(script.error.rfind("line ", 0) == 0, "a refusal without its line", script.error);
        return 0;
    }
    int line = 0;
    for (const ScriptCommand& cmd : script.commands) {
        // Starting from 0 and demanding a strict rise means line numbers begin at 1 and no two
        // commands share a line.
        Require(cmd.line > line, "commands out of line order");
        line = cmd.line;
        const bool pointer = cmd.kind == ScriptCommand::Kind::Down || cmd.kind == ScriptCommand::Kind::Move || cmd.kind == ScriptCommand::Kind::Up;
        if (pointer) {
            Require(std::isfinite(cmd.position.x) && std::isfinite(cmd.position.y), "a position that is not finite");
            // Both edges count as inside, so x = 720 and y = 1280 pass.
            Require(cmd.position.x >= 0 && cmd.position.x <= 720 && cmd.position.y >= 0 && cmd.position.y <= 1280, "a position outside the canvas");
        }
        if (cmd.kind == ScriptCommand::Kind::Wait)
            Require(std::isfinite(cmd.seconds) && cmd.seconds >= 0 && cmd.seconds <= 86400, "a wait out of bounds");
        // A path must be one unbroken word, so blanks and line ends are refused anywhere in it.
        if (cmd.kind == ScriptCommand::Kind::Shot)
            Require(!cmd.path.empty() && cmd.path.find_first_of(" \t\r\n") == std::string::npos, "a shot path with spaces");
    }
    return 0;
}

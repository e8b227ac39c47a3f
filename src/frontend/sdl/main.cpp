// The desktop game's composition root: options, the script, the host with its seams, window, stage
// and app (GameHost), and the loop that runs it a frame at a time.

#include "frontend/sdl/FrontendOptions.h"
#include "frontend/sdl/GameHost.h"
#include "frontend/sdl/ReplayScript.h"
#include "frontend/sdl/ScriptPlayer.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

using namespace chainly;

namespace {

std::optional<std::string> ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

int main(int argc, char** argv)
{
    ParsedOptions parsed = ParseOptions(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "chainly: %s\n%s", parsed.error.c_str(), OptionsUsage("chainly").c_str());
        return 2;
    }
    const FrontendOptions& options = parsed.options;
    if (options.showHelp) {
        std::fputs(OptionsUsage("chainly").c_str(), stdout);
        return 0;
    }

    // A bad script fails before any window opens.
    std::unique_ptr<ScriptPlayer> script;
    if (!options.scriptPath.empty()) {
        auto text = ReadTextFile(options.scriptPath);
        if (!text) {
            std::fprintf(stderr, "chainly: cannot read script %s\n", options.scriptPath.c_str());
            return 2;
        }
        ReplayScript parsedScript = ReplayScript::Parse(*text);
        if (!parsedScript.Ok()) {
            std::fprintf(stderr, "chainly: %s: %s\n", options.scriptPath.c_str(), parsedScript.error.c_str());
            return 2;
        }
        script = std::make_unique<ScriptPlayer>(std::move(parsedScript.commands));
    }

    GameHost host(options, std::move(script));
    if (!host.Open())
        return 1;
    while (host.Tick()) {
    }
    return host.ExitStatus();
}

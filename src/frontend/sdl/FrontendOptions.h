#pragma once

#include "app/AppOptions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// The desktop command line. The game's own part goes to the app as `app`; the rest is the front end's.
struct FrontendOptions {
    AppOptions app;
    std::string scriptPath;
    std::string screenshotPath;
    int windowWidth { 450 };
    int windowHeight { 800 };
    // Wall time at start for the fixed-step clock (Unix seconds); the real time when not given.
    std::optional<std::int64_t> startUnixSeconds;
    // The game server's base URL; empty for the default (a local server).
    std::string serverUrl;
    // A PEM file of extra CA certificates for a development server's self-signed certificate.
    std::string serverCaFile;
    bool offline { false };
    bool showHelp { false };
    // Appends a JSON line per save of the stores (SaveWitness), for crash checks; empty for none.
    std::string saveWitnessPath;
    // Logs the latency from each press to the present of the first frame drawn after it.
    bool traceFrames { false };

    // Scripted runs and screenshots step exactly 1/60 s per frame and draw with the software renderer,
    // so that their pictures compare equal.
    bool Deterministic() const { return !scriptPath.empty() || !screenshotPath.empty(); }
};

// One command-line option. Every option is listed in OptionTable: add a row there for a new one.
struct OptionSpec {
    std::string_view name;      // "--seed"
    std::string_view valueName; // "N"; empty for a flag
    std::string_view help;
    // Stores the value; false with a message when it is not acceptable.
    std::function<bool(FrontendOptions&, std::string_view value, std::string& error)> apply;
};

const std::vector<OptionSpec>& OptionTable();

struct ParsedOptions {
    FrontendOptions options;
    // Empty when the line was understood.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Accepts "--name value" and "--name=value". The data folder defaults to the desktop data folder.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
ParsedOptions ParseOptions(int argc, char** argv);
std::string OptionsUsage(std::string_view program);

}

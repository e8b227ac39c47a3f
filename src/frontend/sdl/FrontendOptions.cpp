/*
 * Turns the command line into a FrontendOptions, driven by one table whose rows hold an option's
 * name, its value's name, its help text and a function that checks and stores the value.
 * ParseOptions looks each argument up in that table, finds its value and hands it to the row's
 * function, stopping at the first error. Settings that depend on several options are worked out
 * after the last argument, so the order of the options does not matter for them. OptionsUsage
 * prints the same rows, so a new row is parsed and documented at once.
 */
#include "frontend/sdl/FrontendOptions.h"

#include "net/ServerAddress.h"
#include "platform/DesktopFileSystem.h"

#include <charconv>

namespace chainly {

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign. On false, out may already be changed: "12x" stores 12 and is then
// refused for the x left over.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first lower-case x: "450x800" gives 450 and 800, while "450x800x2" fails because
// "800x2" is not a whole number. The range is checked after both numbers are stored, so "80x800"
// returns false with w and h already overwritten.
bool ParseSize(std::string_view text, int& w, int& h)
{
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 90 && h >= 160 && w <= 8192
        && h <= 8192;
}

}

// The table is built on the first call and lives until the program ends, so callers may keep
// references to its rows. Row order is the order of the help text.
const std::vector<OptionSpec>& OptionTable()
{
    static const std::vector<OptionSpec> table = {
        { "--data-dir", "DIR", "persistent data folder (default $XDG_DATA_HOME/chainly or ~/.local/share/chainly)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v.empty()) {
                    error = "--data-dir needs a folder";
                    return false;
                }
                o.app.dataDir = std::string(v);
                return true;
            } },
        { "--seed", "N", "seed of the random source, for reproducible runs",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (!ParseNumber(v, o.app.seed)) {
                    error = "--seed needs a whole number from 0 to 18446744073709551615";
                    return false;
                }
                // A separate flag, because 0 is a valid seed: GameHost draws a random one unless
                // this is set.
                o.app.seedGiven = true;
                return true;
            } },
        { "--script", "FILE", "replay input from FILE (down X Y, move X Y, up X Y, key back, wait S, shot P.png, quit)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v.empty()) {
                    error = "--script needs a file";
                    return false;
                }
                o.scriptPath = std::string(v);
                return true;
            } },
        { "--screenshot", "PATH.png", "write a PNG after the first settled frame and exit",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v.empty()) {
                    error = "--screenshot needs a file";
                    return false;
                }
                o.screenshotPath = std::string(v);
                return true;
            } },
        { "--autoplay", "N", "the bot plays N moves first, as fast as frames can be drawn, then the game goes on",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                // Zero is accepted and means no autoplay, as GameHost starts the bot only for a
                // count above zero.
                if (!ParseNumber(v, o.app.autoplayMoves) || o.app.autoplayMoves < 0) {
                    error = "--autoplay needs a number of moves";
                    return false;
                }
                return true;
            } },
        { "--autoplay-pairs", "", "the bot of --autoplay links only pairs, so the game soon runs out of moves",
            [](FrontendOptions& o, std::string_view, std::string&) {
                o.app.autoplayPairs = true;
                return true;
            } },
        { "--coins", "N", "a scripted run or screenshot starts with N more coins (pictures of the paid screens)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                // Only the number is checked here. Whether the run may have coins at all is
                // decided at the end of ParseOptions, since --script or --screenshot may still
                // follow.
                if (!ParseNumber(v, o.app.grantCoins) || o.app.grantCoins < 0) {
                    error = "--coins needs a number of coins";
                    return false;
                }
                return true;
            } },
        { "--window", "WxH", "window size in points (default 450x800)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
                    error = "--window needs WIDTHxHEIGHT, at least 90x160";
                    return false;
                }
                return true;
            } },
        { "--now", "UNIXSECONDS", "wall time at start of a scripted run or screenshot (default: the real time)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                // Parsed into a local so that a refused value leaves startUnixSeconds unset, which
                // stands for the real time; 0 is a valid start of its own.
                std::int64_t t = 0;
                if (!ParseNumber(v, t) || t < 0) {
                    error = "--now needs Unix seconds";
                    return false;
                }
                o.startUnixSeconds = t;
                return true;
            } },
        { "--server", "URL", "game server base URL, https:// (http:// only on this machine; default http://127.0.0.1:8470)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                ServerAddress::Checked address = ServerAddress::Check(v);
                if (!address.url) {
                    error = "--server: " + address.error;
                    return false;
                }
                // A stored URL also puts a scripted run on the network, which GameHost otherwise
                // keeps offline.
                o.serverUrl = *address.url;
                return true;
            } },
        { "--server-ca", "FILE", "also trust the CA certificates in FILE (PEM), for a development server",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v.empty()) {
                    error = "--server-ca needs a file";
                    return false;
                }
                o.serverCaFile = std::string(v);
                return true;
            } },
        { "--offline", "", "play without the network (scripted runs do unless --server is given)",
            [](FrontendOptions& o, std::string_view, std::string&) {
                // Wins over --server: GameHost goes offline when this is set, whatever URL was
                // given.
                o.offline = true;
                return true;
            } },
        { "--videos", "ok|fail|late", "rewarded videos load at once (default), never, or only after 12 s",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v == "ok")
                    o.app.videos = VideoLoad::Ok;
                else if (v == "fail")
                    o.app.videos = VideoLoad::Fail;
                else if (v == "late")
                    o.app.videos = VideoLoad::Late;
                else {
                    error = "--videos needs ok, fail or late";
                    return false;
                }
                return true;
            } },
        { "--save-witness", "FILE", "append a JSON line to FILE before and after every save of the stores (crash checks)",
            [](FrontendOptions& o, std::string_view v, std::string& error) {
                if (v.empty()) {
                    error = "--save-witness needs a file";
                    return false;
                }
                o.saveWitnessPath = std::string(v);
                return true;
            } },
        { "--trace-frames", "", "log each tap's time and the time its first frame was presented (latency)",
            [](FrontendOptions& o, std::string_view, std::string&) {
                o.traceFrames = true;
                return true;
            } },
        { "--help", "", "show this help",
            [](FrontendOptions& o, std::string_view, std::string&) {
                // Parsing goes on after this flag, so a wrong argument later in the line still
                // ends in an error.
                o.showHelp = true;
                return true;
            } },
    };
    return table;
}

// When an option is repeated, the later value replaces the earlier one. After an error the options
// are only partly filled, with neither the default data folder nor fixedStep set, so check Ok()
// before using them.
ParsedOptions ParseOptions(const std::vector<std::string>& args)
{
    ParsedOptions result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* spec = nullptr;
        for (const auto& s : OptionTable()) {
            if (s.name == name)
                spec = &s;
        }
        if (!spec) {
            result.error.assign("unknown option: ").append(arg);
            return result;
        }
        // An empty inline value still counts as given: "--seed=" reaches the row's function with
        // empty text, and "--offline=" is refused as a flag with a value.
        std::string_view value;
        if (!spec->valueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value even if it starts with dashes, and the
                // increment keeps the loop from reading it again as an option.
                value = args[++i];
            } else {
                result.error.assign(name).append(" needs ").append(spec->valueName);
                return result;
            }
        } else if (inlineValue) {
            result.error.assign(name).append(" takes no value");
            return result;
        }
        if (!spec->apply(result.options, value, result.error)) {
            if (result.error.empty())
                result.error.assign("bad value for ").append(name);
            return result;
        }
    }
    if (result.options.app.dataDir.empty())
        result.options.app.dataDir = DesktopFileSystem::DefaultFolder();
    // Set after the loop because the script or screenshot path can come from any argument;
    // GameHost picks its clock by this.
    result.options.app.fixedStep = result.options.Deterministic();
    // Free coins only where nobody plays: a picture or a scripted replay.
    if (result.Ok() && result.options.app.grantCoins > 0 && !result.options.Deterministic())
        result.error = "--coins is only for runs with --script or --screenshot";
    return result;
}

ParsedOptions ParseOptions(int argc, char** argv)
{
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseOptions(args);
}

std::string OptionsUsage(std::string_view program)
{
    // Appends only: GCC 12 warns falsely (-Wrestrict) on string_view-to-string concatenations here.
    std::string text;
    text.append("usage: ").append(program).append(" [options]\n");
    for (const auto& s : OptionTable()) {
        std::string left("  ");
        left.append(s.name);
        if (!s.valueName.empty())
            left.append(" ").append(s.valueName);
        // Pads the left column to 28 characters so the help texts line up: "  --seed N" has 10 and
        // gets 18 spaces. A longer entry is followed by two spaces instead.
        if (left.size() < 28)
            left.resize(28, ' ');
        else
            left.append("  ");
        text.append(left).append(s.help).append("\n");
    }
    return text;
}

}

/*
 * Checks the command line parser by giving it argument lists and reading back either the options
 * or the error. The accepted cases cover values, defaults and the data folder taken from the
 * environment. The refused ones cover malformed values and combinations that are not allowed, and
 * each must come with a message.
 */
#include "frontend/sdl/FrontendOptions.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(FrontendOptions, ParsesEachOption)
{
    // A value may follow its option as the next argument or be joined with an equals sign, as
    // --seed=42 is here.
    ParsedOptions p = ParseOptions(std::vector<std::string> { "--data-dir", "/tmp/d", "--seed=42", "--script", "s.txt",
        "--screenshot", "out.png", "--window", "360x640", "--now", "1767225600" });
    ASSERT_TRUE(p.Ok()) << p.error;
    const FrontendOptions& o = p.options;
    EXPECT_EQ(o.app.dataDir, "/tmp/d");
    EXPECT_TRUE(o.app.seedGiven);
    EXPECT_EQ(o.app.seed, 42u);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_EQ(o.startUnixSeconds, 1767225600);
    // No argument above names this setting: it follows from the others, and stays off when there
    // are none.
    EXPECT_TRUE(o.app.fixedStep);
}

TEST(FrontendOptions, CoinsAreForScriptedRunsOnly)
{
    // A screenshot is enough to make the run a scripted one. The same option with neither a script
    // nor a screenshot is refused further down.
    ParsedOptions p = ParseOptions(std::vector<std::string> { "--coins", "5000", "--screenshot", "out.png" });
    ASSERT_TRUE(p.Ok()) << p.error;
    EXPECT_EQ(p.options.app.grantCoins, 5000);
}

TEST(FrontendOptions, DefaultsWithNoArguments)
{
    ParsedOptions p = ParseOptions(std::vector<std::string> {});
    ASSERT_TRUE(p.Ok());
    EXPECT_FALSE(p.options.app.seedGiven);
    EXPECT_FALSE(p.options.app.fixedStep);
    EXPECT_FALSE(p.options.Deterministic());
    EXPECT_EQ(p.options.windowWidth, 450);
    EXPECT_EQ(p.options.windowHeight, 800);
    EXPECT_FALSE(p.options.app.dataDir.empty());
}

TEST(FrontendOptions, ADataFolderDefaultsToXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test-home", 1);
    ParsedOptions p = ParseOptions(std::vector<std::string> {});
    // A variable that was not set is removed again, not left as an empty string, so later tests
    // see the environment they started with.
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(p.options.app.dataDir, "/tmp/xdg-test-home/chainly");
}

TEST(FrontendOptions, RejectsWhatItCannotUse)
{
    // Some entries are well formed but still refused: 10x10 is a proper size, the long seed has
    // more digits than 64 bits can hold, and --help=yes gives a value to an option that takes
    // none.
    const std::vector<std::vector<std::string>> bad = {
        { "--frobnicate" },
        { "--seed" },
        { "--seed", "-1" },
        { "--seed", "12abc" },
        { "--seed", "99999999999999999999999" },
        { "--window", "100" },
        { "--window", "10x10" },
        { "--now", "yesterday" },
        { "--data-dir", "" },
        { "--help=yes" },
        { "positional" },
        { "--coins", "-5", "--script", "s.txt" },
        { "--coins", "lots", "--script", "s.txt" },
        { "--coins", "500" }, // free coins in a game someone plays
        { "--server", "http://game.example:8470" }, // the record in the clear
        { "--server", "ftp://127.0.0.1" },
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        ParsedOptions p = ParseOptions(args);
        EXPECT_FALSE(p.Ok());
        EXPECT_FALSE(p.error.empty());
    }
}

TEST(FrontendOptions, ServerIsHttpsOrThisMachine)
{
    // Plain http is accepted for the loopback names only; another host needs https, and the
    // refusal below has to say so.
    for (const char* url : { "https://game.example:8443/", "http://127.0.0.1:8470", "http://localhost:9000" }) {
        ParsedOptions p = ParseOptions(std::vector<std::string> { "--server", url });
        ASSERT_TRUE(p.Ok()) << url << ": " << p.error;
        EXPECT_FALSE(p.options.serverUrl.empty());
    }
    ParsedOptions refused = ParseOptions(std::vector<std::string> { "--server", "http://10.1.2.3:8470" });
    EXPECT_NE(refused.error.find("https://"), std::string::npos) << refused.error;
}

TEST(FrontendOptions, UsageListsEveryOption)
{
    std::string usage = OptionsUsage("chainly");
    // Walks the parser's own table, so an option added there without a usage entry fails here.
    for (const auto& spec : OptionTable())
        EXPECT_NE(usage.find(spec.name), std::string::npos) << spec.name;
}

}

/*
 * Checks how settings text becomes a key/value map and how environment variables are laid over it.
 * Load takes the variable lookup as a function, so the test needs no real environment.
 */
#include "platform/DesktopSettingsFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace chainly {

TEST(DesktopSettingsFile, ParsesKeyValueLines)
{
    // The first = splits a line, so the value keeps the second one. An empty value is kept, an
    // empty key is not.
    auto values = DesktopSettingsFile::Parse("# comment\n\nrijndaelKey = abc = def \r\n  rijndaelIV=\nno equals sign\n = orphan\n");
    EXPECT_EQ(values, (DesktopSettingsFile::Values { { "rijndaelIV", "" }, { "rijndaelKey", "abc = def" } }));
}

TEST(DesktopSettingsFile, EnvironmentOverridesListedKeysOnly)
{
    test::TempDir dir;
    std::string path = dir.String() + "/chainly.settings";
    std::ofstream(path) << "rijndaelKey = from-file\nrijndaelIV = iv-from-file\nother = x\n";
    auto env = [](const char* name) -> const char* {
        std::string_view n(name);
        if (n == "CHAINLY_RIJNDAELKEY")
            return "from-env";
        // The lookup would answer for this name, but other is not in the list given to Load, so
        // the file's x stays.
        if (n == "CHAINLY_OTHER")
            return "not listed";
        return nullptr;
    };
    auto values = DesktopSettingsFile::Load(path, { "rijndaelKey", "rijndaelIV" }, env);
    EXPECT_EQ(values["rijndaelKey"], "from-env");
    EXPECT_EQ(values["rijndaelIV"], "iv-from-file");
    EXPECT_EQ(values["other"], "x");

    // An absent file is not an error: the result holds what the environment gives.
    auto missing = DesktopSettingsFile::Load(dir.String() + "/absent", { "rijndaelKey" }, env);
    EXPECT_EQ(missing, (DesktopSettingsFile::Values { { "rijndaelKey", "from-env" } }));
}

}

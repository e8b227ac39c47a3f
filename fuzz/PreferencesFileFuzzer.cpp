// The preference file (Preferences.json) as the game finds it in its data folder. Whatever it
// held, the values loaded must be what the next start loads again after a save.
#include "FuzzCheck.h"
#include "platform/DesktopPreferences.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>

using namespace chainly;
using chainly::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::SilentLog log;
    static ScopedSeam<Log> logSeam(log);
    MemoryFileSystem files;
    files.files["Preferences.json"] = std::string(reinterpret_cast<const char*>(data), size);

    auto loaded = [&] {
        DesktopPreferences prefs(files);
        prefs.SetInt("FuzzSaved", 1);
        Require(prefs.Save(), "the preferences could not be saved");
        return prefs.values();
    }();
    DesktopPreferences again(files);
    Require(again.values() == loaded, "saved preferences load as other values", files.files["Preferences.json"]);
    return 0;
}

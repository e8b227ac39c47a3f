// The build's settings file (config/chainly.settings, or $CHAINLY_SETTINGS): "key = value" lines.
#include "FuzzCheck.h"
#include "platform/DesktopSettingsFile.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

// Empty text counts as trimmed, which lets a setting have an empty value; the test also keeps
// front() and back() off an empty view.
bool Trimmed(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    return text.empty() || (!space(text.front()) && !space(text.back()));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DesktopSettingsFile::Values values = DesktopSettingsFile::Parse(text);
    for (const auto& [key, value] : values) {
        // The emptiness test must come first, because front() needs at least one character.
        Require(!key.empty() && key.front() != '#', "a settings key that no line could name", key);
        Require(key.find('\n') == std::string::npos && value.find('\n') == std::string::npos, "a setting across lines", key);
        // Only the key is held to this: a value may contain '=' itself.
        Require(key.find('=') == std::string::npos, "a settings key holding '='", key);
        Require(Trimmed(key) && Trimmed(value), "a setting kept its surrounding spaces", key);
    }
    return 0;
}

// The decoding of "\u" escapes in the texts of server answers (names, mail titles), which the
// game shows as they come out.
#include "FuzzCheck.h"
#include "net/NetworkHelper.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

bool IsUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = NetworkHelper::UnicodeToString(text);
    // Six characters of an escape become at most four bytes of UTF-8.
    Require(shown.size() <= text.size(), "decoding made a text longer", text);
    if (text.find('\\') == std::string::npos)
        Require(shown == text, "a text without escapes was changed", text);
    if (IsUtf8(text))
        Require(IsUtf8(shown), "decoding UTF-8 gave bytes that are not UTF-8", text);
    Require(NetworkHelper::UnicodeToString(std::optional<std::string>(text)) == shown, "the two forms decode differently", text);
    return 0;
}

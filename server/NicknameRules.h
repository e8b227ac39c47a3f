#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// What a nickname may be. Every character of a name shows: names of invisible, formatting or
// line-breaking characters are refused, save the joiners that shape a script or an emoji sequence.
// Names are unique by their comparison key, so a name that only looks like a taken one (another
// case, full-width letters, a letter of another script) is taken too; the default name every new
// account carries is reserved so that nobody can pose as a new player.
class NicknameRules {
public:
    static constexpr std::size_t kMinLength = 2;  // characters, not bytes
    static constexpr std::size_t kMaxLength = 12;
    static constexpr const char* kDefaultName = "GUEST";

    // RESULT_OK, or the refusal: NICK_LENGTH, NICK_SYMBOL (also for control, format, separator
    // and noncharacters, and for text that is not UTF-8).
    static int Check(std::string_view name);
    // The text that uniqueness is decided on: the name's compatibility form, case folded, as its
    // confusable skeleton. None for text that is not UTF-8.
    static std::optional<std::string> Key(std::string_view name);
    // Without the spaces of any kind at either end.
    static std::string Trim(std::string_view name);
};

}

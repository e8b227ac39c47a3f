#pragma once

#include <string>
#include <string_view>

namespace chainly {

// What a nickname may be. Names are unique without regard to the case of Latin letters; the
// default name every new account carries is reserved so that nobody can pose as a new player.
class NicknameRules {
public:
    static constexpr std::size_t kMinLength = 2;  // characters, not bytes
    static constexpr std::size_t kMaxLength = 12;
    static constexpr const char* kDefaultName = "GUEST";

    // RESULT_OK, or the refusal: NICK_LENGTH, NICK_SYMBOL (also for control characters).
    static int Check(std::string_view name);
    // The text that uniqueness is decided on.
    static std::string Key(std::string_view name);
    static std::string Trim(std::string_view name);
};

}

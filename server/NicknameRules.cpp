#include "NicknameRules.h"

#include "envelope/ResultCode.h"

namespace chainly {

std::string NicknameRules::Trim(std::string_view name)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && isSpace(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isSpace(name.back()))
        name.remove_suffix(1);
    return std::string(name);
}

int NicknameRules::Check(std::string_view name)
{
    // The game refuses these characters before it sends; the server holds the same line.
    static constexpr std::string_view symbols = "~!@#$%^&*()=+|\\/:;?\"<>'";
    std::size_t characters = 0;
    for (unsigned char c : name) {
        if ((c & 0xC0) != 0x80)
            ++characters;
        if (c < 0x20 || c == 0x7F || symbols.find(static_cast<char>(c)) != std::string_view::npos)
            return ResultCode::RESULT_ERROR_NICK_SYMBOL;
    }
    if (characters < kMinLength || characters > kMaxLength)
        return ResultCode::RESULT_ERROR_NICK_LENGTH;
    return ResultCode::RESULT_OK;
}

std::string NicknameRules::Key(std::string_view name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}

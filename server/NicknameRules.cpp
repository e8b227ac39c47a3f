#include "NicknameRules.h"

#include "envelope/ResultCode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <vector>

namespace chainly {

namespace {

constexpr UChar32 kZeroWidthNonJoiner = 0x200C;
constexpr UChar32 kZeroWidthJoiner = 0x200D;
constexpr UChar32 kBlackFlag = 0x1F3F4;

std::optional<std::vector<UChar32>> CodePoints(std::string_view text)
{
    std::vector<UChar32> points;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
        if (c < 0)
            return std::nullopt;
        points.push_back(c);
    }
    return points;
}

std::optional<std::u16string> Utf16(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? std::optional(out) : std::nullopt;
}

std::optional<std::string> Utf8(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? std::optional(out) : std::nullopt;
}

// ICU's calls that write a string: ask for the length, then fill.
template <typename Write>
std::optional<std::u16string> Written(Write write)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = write(nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    write(out.data(), length, &status);
    return U_SUCCESS(status) ? std::optional(out) : std::nullopt;
}

std::optional<std::u16string> FoldCompatible(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Written([&](UChar* out, std::int32_t capacity, UErrorCode* s) {
        return unorm2_normalize(fold, text.data(), static_cast<std::int32_t>(text.size()), out, capacity, s);
    });
}

std::optional<std::u16string> Skeleton(const std::u16string& text)
{
    // Opened once; the skeleton only reads the checker, so every request thread may share it.
    static USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    if (!checker)
        return std::nullopt;
    return Written([&](UChar* out, std::int32_t capacity, UErrorCode* s) {
        return uspoof_getSkeleton(checker, 0, text.data(), static_cast<std::int32_t>(text.size()), out, capacity, s);
    });
}

bool IsSpace(UChar32 c)
{
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// Scripts whose letters the joiners shape (a Persian word break, a Devanagari half form).
bool IsJoiningScript(UScriptCode script)
{
    switch (script) {
    case USCRIPT_ARABIC:
    case USCRIPT_SYRIAC:
    case USCRIPT_NKO:
    case USCRIPT_MONGOLIAN:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_KANNADA:
    case USCRIPT_MALAYALAM:
    case USCRIPT_SINHALA:
    case USCRIPT_MYANMAR:
    case USCRIPT_KHMER:
        return true;
    default:
        return false;
    }
}

UScriptCode ScriptOf(UChar32 c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

bool IsPictograph(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
}

// A joiner between two letters of one joining script, the last one's marks aside.
bool JoinsScript(const std::vector<UChar32>& points, std::size_t at)
{
    if (at + 1 >= points.size())
        return false;
    UScriptCode before = USCRIPT_INVALID_CODE;
    for (std::size_t i = at; i-- > 0;) {
        const UScriptCode script = ScriptOf(points[i]);
        if (script != USCRIPT_INHERITED) {
            before = script;
            break;
        }
    }
    return IsJoiningScript(before) && ScriptOf(points[at + 1]) == before;
}

// A joiner inside an emoji sequence: a pictograph (perhaps with its skin tone or emoji
// presentation) joined to the next.
bool JoinsEmoji(const std::vector<UChar32>& points, std::size_t at)
{
    if (at == 0 || at + 1 >= points.size() || !IsPictograph(points[at + 1]))
        return false;
    std::size_t base = at - 1;
    if (base > 0 && (points[base] == 0xFE0F || u_hasBinaryProperty(points[base], UCHAR_EMOJI_MODIFIER)))
        --base;
    return IsPictograph(points[base]);
}

// The invisible characters a real name carries, each only where it does its work.
bool IsShapingInvisible(const std::vector<UChar32>& points, std::size_t at)
{
    const UChar32 c = points[at];
    if (c == kZeroWidthNonJoiner)
        return JoinsScript(points, at);
    if (c == kZeroWidthJoiner)
        return JoinsScript(points, at) || JoinsEmoji(points, at);
    // Text or emoji presentation of the character before it.
    if (c == 0xFE0E || c == 0xFE0F)
        return at > 0 && u_hasBinaryProperty(points[at - 1], UCHAR_EMOJI);
    // The tags of a subdivision flag follow the black flag.
    if (c >= 0xE0020 && c <= 0xE007F)
        return at > 0 && (points[at - 1] == kBlackFlag || (points[at - 1] >= 0xE0020 && points[at - 1] <= 0xE007E));
    return false;
}

// Characters that do not show as themselves: controls, formatting, line and paragraph breaks,
// spaces other than the plain one, fillers, noncharacters.
bool IsHidden(UChar32 c)
{
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    case U_SPACE_SEPARATOR:
        return c != ' ';
    default:
        return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_NONCHARACTER_CODE_POINT);
    }
}

}

std::string NicknameRules::Trim(std::string_view name)
{
    auto points = CodePoints(name);
    if (!points)
        return std::string(name);
    std::size_t begin = 0;
    std::size_t end = name.size();
    for (UChar32 c : *points) {
        if (!IsSpace(c))
            break;
        begin += static_cast<std::size_t>(U8_LENGTH(c));
    }
    for (auto it = points->rbegin(); it != points->rend() && end > begin && IsSpace(*it); ++it)
        end -= static_cast<std::size_t>(U8_LENGTH(*it));
    return std::string(name.substr(begin, end - begin));
}

int NicknameRules::Check(std::string_view name)
{
    // The game refuses these characters before it sends; the server holds the same line.
    static constexpr std::u32string_view symbols = U"~!@#$%^&*()=+|\\/:;?\"<>'";
    auto points = CodePoints(name);
    if (!points)
        return ResultCode::RESULT_ERROR_NICK_SYMBOL;
    for (std::size_t i = 0; i < points->size(); ++i) {
        const UChar32 c = (*points)[i];
        if (symbols.find(static_cast<char32_t>(c)) != std::u32string_view::npos || (IsHidden(c) && !IsShapingInvisible(*points, i)))
            return ResultCode::RESULT_ERROR_NICK_SYMBOL;
    }
    if (points->size() < kMinLength || points->size() > kMaxLength)
        return ResultCode::RESULT_ERROR_NICK_LENGTH;
    return ResultCode::RESULT_OK;
}

std::optional<std::string> NicknameRules::Key(std::string_view name)
{
    // The skeleton is taken on both sides of the folding: it maps a capital of another script to a
    // Latin capital ("Т" to "T") that folding then lowers, and a folded letter to its look-alike.
    auto text = Utf16(name);
    for (int pass = 0; pass < 2 && text; ++pass) {
        text = Skeleton(*text);
        if (text)
            text = FoldCompatible(*text);
    }
    return text ? Utf8(*text) : std::nullopt;
}

}

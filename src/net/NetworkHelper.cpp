#include "net/NetworkHelper.h"

#include "data/GameClock.h"
#include "data/GameData.h"
#include "data/LoginData.h"
#include "data/NumberText.h"
#include "net/Base64.h"
#include "net/CompactJson.h"
#include "net/LmWWW.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chainly {

namespace {

    std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
    {
        std::size_t at = 0;
        while ((at = text.find(from, at)) != std::string::npos) {
            text.replace(at, from.size(), to);
            at += to.size();
        }
        return text;
    }

    void AppendUtf8(std::string& out, char32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    constexpr char32_t REPLACEMENT { 0xFFFD };
    bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    char32_t Unit(const NetworkHelper::EscapeMatch& m)
    {
        char32_t unit = 0;
        for (char c : m.Value)
            unit = unit * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        return unit;
    }

    bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

    int StatusOf(const std::optional<ServerAnswer>& answer)
    {
        return answer ? answer->status() : NetworkHelper::RESULT_ERROR_NETWORK;
    }

}

NetworkHelper& NetworkHelper::Instance()
{
    static NetworkHelper helper;
    return helper;
}

GameData& NetworkHelper::Record() const { return m_record ? *m_record : GameData::Instance(); }

void NetworkHelper::Note(std::string_view call, std::string_view key, std::string_view data)
{
    if (reports.size() >= REPORT_LOG_LIMIT)
        reports.erase(reports.begin());
    reports.push_back({ std::string(call), std::string(key), std::string(data) });
}

std::optional<std::string> NetworkHelper::NormaliseServerUrl(std::string_view url)
{
    std::size_t afterScheme = 0;
    if (url.starts_with("http://"))
        afterScheme = 7;
    else if (url.starts_with("https://"))
        afterScheme = 8;
    else
        return std::nullopt;
    while (url.size() > afterScheme && url.back() == '/')
        url.remove_suffix(1);
    std::string_view rest = url.substr(afterScheme);
    if (rest.empty() || rest.front() == '/' || rest.find_first_of("?# \\\t\r\n") != std::string_view::npos)
        return std::nullopt;
    return std::string(url);
}

// The envelope ------------------------------------------------------------------------------

std::string NetworkHelper::EncodeParams(const Params& params) { return Base64::Encode(CompactJson::Print(params)); }

void NetworkHelper::Post(std::string_view path, const Params& params, AnswerHandler handler)
{
    LmWWW::Form form;
    form["params"] = EncodeParams(params);
    LmWWW::Instance().POST(ServerUrl + std::string(path), form,
        [handler = std::move(handler)](bool success, std::optional<std::string> response) {
            if (handler)
                handler(ServerAnswer::Read(success, response));
        },
        REQUEST_TIMEOUT);
}

std::string NetworkHelper::UserId() { return LoginData::Instance().userId(); }

bool NetworkHelper::HasAccount() { return LoginData::Instance().HasAccount(); }

void NetworkHelper::ApplyReportAnswer(const std::optional<ServerAnswer>& answer)
{
    if (!answer || !answer->IsOk())
        return;
    auto config = ServerAnswer::Object(answer->result(), "config");
    if (!config.is_null() && applyConfig)
        applyConfig(config);
    if (auto mailCount = ServerAnswer::TruncatedNumber(answer->json(), "mailCount"))
        Record().SetMailCount(*mailCount);
}

// The player record's reports ---------------------------------------------------------------

void NetworkHelper::SetUserData(std::string_view key, std::string_view data)
{
    Note("SetUserData", key, data);
    if (!Reachability::Reachable() || !HasAccount())
        return;
    Params params;
    params["userId"] = UserId();
    params["key"] = std::string(key);
    params["data"] = std::string(data);
    Post("/User/setUserData/", params, [this](std::optional<ServerAnswer> answer) { ApplyReportAnswer(answer); });
}

void NetworkHelper::SetNumberCount(std::string_view key, std::string_view data)
{
    Note("SetNumberCount", key, data);
    if (!Reachability::Reachable())
        return;
    std::int64_t now = GameClock::NowTime();
    if (checkSetNumberCountTime >= now)
        return;
    // The window starts even when the account guard drops this one.
    checkSetNumberCountTime = now + NUMBER_COUNT_WINDOW;
    if (!HasAccount())
        return;
    Params params;
    params["userId"] = UserId();
    params["key"] = std::string(key);
    params["data"] = std::string(data);
    Post("/User/setNumberCount/", params, nullptr);
}

void NetworkHelper::SetUserCoinData()
{
    Note("SetUserCoinData", {}, {});
    // A program without any network layer (a test of the record alone) has nothing to throttle.
    if (!Reachability::IsInstalled())
        return;
    std::int64_t now = GameClock::NowTime();
    if (checkCoinTime >= now)
        return;
    checkCoinTime = now + COIN_REPORT_WINDOW;
    if (!Reachability::Reachable() || !HasAccount())
        return;
    const GameData& data = Record();
    Params params;
    params["userId"] = UserId();
    params["coinCount"] = data.CoinCount();
    params["getCoin"] = data.GetCoin();
    params["useCoin"] = data.UseCoin();
    Post("/User/setUserCoinData/", params, [this](std::optional<ServerAnswer> answer) { ApplyReportAnswer(answer); });
}

// The end-of-move upload --------------------------------------------------------------------

NetworkHelper::Params NetworkHelper::EndBlockParams() const
{
    const GameData& data = Record();
    Params params;
    params["userId"] = UserId();
    params["dragCount"] = std::to_string(data.DragCount());
    params["totalDragCount"] = std::to_string(data.TotalDragCount());
    params["bestPowerRecord"] = std::to_string(data.BestPowerRecord());
    params["bestScoreRecord"] = NumberText::FormatDouble(data.BestScoreRecord());
    params["currentScore"] = NumberText::FormatDouble(data.CurrentScore());
    params["currentBestPower"] = std::to_string(data.CurrentBestPower());
    params["nextStartPower"] = std::to_string(data.NextStartPower());
    params["puzzleData"] = data.PuzzleData().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return params;
}

void NetworkHelper::SetUserDataEndBlock(std::function<void(int)> returnValue)
{
    Post("/User/setUserDataEndBlock/", EndBlockParams(), [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        if (returnValue)
            returnValue(StatusOf(answer));
    });
}

void NetworkHelper::SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue)
{
    GameData& data = Record();
    nlohmann::json board = data.PuzzleData();
    Note("SetUserDataEndBlockLateUpdate", "puzzleData", board.is_null() ? "null" : board.dump());
    if (data.isSaveData) {
        data.isSaveData = false;
        SetUserDataEndBlock(std::move(returnValue));
        return;
    }
    std::int64_t now = GameClock::NowTime();
    if (checkCount >= now)
        return;
    checkCount = now + END_BLOCK_WINDOW;
    Post("/User/setUserDataEndBlockLateUpdate/", EndBlockParams(),
        [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
            if (returnValue)
                returnValue(StatusOf(answer));
        });
}

// The season reports ------------------------------------------------------------------------

std::vector<SeasonUserData> NetworkHelper::SeasonResults(const ServerAnswer::Json& list)
{
    std::vector<SeasonUserData> results;
    if (!list.is_array())
        return results;
    for (const auto& entry : list) {
        if (!entry.is_object())
            continue;
        results.push_back({ ServerAnswer::Int(entry, "userId"), ServerAnswer::Double(entry, "bestScore"), ServerAnswer::Int(entry, "rank") });
    }
    return results;
}

std::string NetworkHelper::CountryCode() const
{
    const GameData& data = Record();
    if (data.countryCode)
        return data.countryCode();
    return Device::IsInstalled() ? Device::Get().CountryCode() : std::string();
}

// A season score without an account has no row to go to; offline it has no way there.
bool NetworkHelper::SeasonGuards(std::string_view call, double getScore, const std::function<void(int)>& returnValue)
{
    Note(call, "seasonScore", NumberText::FormatDouble(getScore));
    if (Reachability::Reachable() && HasAccount())
        return true;
    if (returnValue)
        returnValue(RESULT_ERROR_NETWORK);
    return false;
}

void NetworkHelper::StartNewSeason(int remainTime)
{
    Record().SetSeasonScore(0);
    if (showPopupNewSeason)
        showPopupNewSeason(remainTime);
}

void NetworkHelper::SetLeaderboardSeason(double getScore, std::function<void(int)> returnValue)
{
    if (!SeasonGuards("SetLeaderboardSeason", getScore, returnValue))
        return;
    Params params;
    params["userId"] = UserId();
    params["seasonScore"] = NumberText::FormatDouble(getScore);
    Post("/User/setLeaderBoardSeason/", params, [this, returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        int status = StatusOf(answer);
        // Only a success carries results; an error answer must not wipe the ones shown.
        if (answer && answer->IsOk()) {
            const auto& json = answer->json();
            auto list = ServerAnswer::Array(json, "seasonData");
            if (list.is_null()) {
                status = RESULT_ERROR_NETWORK;
            } else {
                GameData& data = Record();
                data.listSeasonUserData = SeasonResults(list);
                if (ServerAnswer::Int(json, "isNewSeason") == 1) {
                    StartNewSeason(ServerAnswer::Int(json, "remainTime"));
                } else {
                    // The device may have missed reports the server counted (another device, a reinstall).
                    double score = ServerAnswer::Double(json, "score");
                    if (std::isfinite(score) && score > data.seasonScore())
                        data.SetSeasonScore(score);
                }
            }
        }
        if (returnValue)
            returnValue(status);
    });
}

NetworkHelper::Params NetworkHelper::LateSeasonParams(double getScore) const
{
    const GameData& data = Record();
    Params params;
    params["userId"] = UserId();
    params["userAvatarIndex"] = data.UserAvatarIndex();
    params["userName"] = data.UserName();
    params["countryCode"] = CountryCode();
    params["bestScoreRecord"] = NumberText::FormatDouble(std::max(data.BestScoreRecord(), data.CurrentScore()));
    params["bestPowerRecord"] = std::to_string(std::max(data.BestPowerRecord(), data.CurrentBestPower()));
    params["maxPowerCount"] = std::to_string(data.GetNumTypeCount(MAX_POWER_NUMBER_TYPE));
    params["seasonScore"] = NumberText::FormatDouble(getScore);
    return params;
}

void NetworkHelper::SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue)
{
    if (!SeasonGuards("SetLeaderboardSeasonLateUpdate", getScore, returnValue))
        return;
    Post("/User/setLeaderBoardSeasonLateUpdate/", LateSeasonParams(getScore),
        [this, returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
            int status = StatusOf(answer);
            if (answer && answer->IsOk()) {
                // Here "seasonData" is an object holding the signal and the list.
                auto season = ServerAnswer::Object(answer->json(), "seasonData");
                if (season.is_null()) {
                    status = RESULT_ERROR_NETWORK;
                } else {
                    Record().listSeasonUserData = SeasonResults(ServerAnswer::Array(season, "rankData"));
                    if (ServerAnswer::Int(season, "isNewSeason") == 1)
                        StartNewSeason(ServerAnswer::Int(season, "remainTime"));
                }
            }
            if (returnValue)
                returnValue(status);
        });
}

// "\u" escapes ------------------------------------------------------------------------------

std::optional<NetworkHelper::EscapeMatch> NetworkHelper::NextEscape(std::string_view text, std::size_t from)
{
    // What DECODING_REGEX matches, without a regex engine: a backslash, "u", four hexadecimal digits.
    for (std::size_t at = text.find('\\', from); at != std::string_view::npos; at = text.find('\\', at + 1)) {
        if (text.size() - at < EscapeMatch::length || text[at + 1] != 'u')
            continue;
        std::string_view digits = text.substr(at + 2, 4);
        bool hex = true;
        for (char c : digits)
            hex = hex && IsHexDigit(c);
        if (hex)
            return EscapeMatch { at, digits };
    }
    return std::nullopt;
}

std::string NetworkHelper::CapText(const EscapeMatch& m)
{
    char32_t unit = Unit(m);
    std::string out;
    // Half of a surrogate pair is no character on its own; UTF-8 has no form for it.
    AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? REPLACEMENT : unit);
    return out;
}

std::string NetworkHelper::UnicodeToString(const std::string& str)
{
    if (str.empty())
        return str;
    const std::string text = ReplaceAll(str, "\\\\", PLACEHOLDER);

    std::string out;
    std::size_t copied = 0;
    char32_t high = 0; // a high surrogate waiting for its low half, 0 for none
    auto flushHigh = [&] {
        if (high)
            AppendUtf8(out, REPLACEMENT);
        high = 0;
    };
    for (auto m = NextEscape(text, 0); m; m = NextEscape(text, m->position + EscapeMatch::length)) {
        char32_t unit = Unit(*m);
        // Two escapes written back to back may be the halves of one character.
        if (high && m->position == copied && IsLowSurrogate(unit)) {
            AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
        } else {
            flushHigh();
            out.append(text, copied, m->position - copied);
            if (IsHighSurrogate(unit))
                high = unit;
            else
                out += CapText(*m);
        }
        copied = m->position + EscapeMatch::length;
    }
    flushHigh();
    out.append(text, copied, std::string::npos);
    return ReplaceAll(std::move(out), PLACEHOLDER, "\\\\");
}

std::optional<std::string> NetworkHelper::UnicodeToString(const std::optional<std::string>& str)
{
    if (!str)
        return std::nullopt;
    return UnicodeToString(*str);
}

}

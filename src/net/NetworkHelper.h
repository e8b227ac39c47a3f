#pragma once

#include "data/SeasonUserData.h"
#include "net/ResultCode.h"
#include "net/ServerAnswer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

class GameData;

// The game-server client: the base URL, the throttle clocks, the request envelope (a form with
// one field "params", the Base64 of the compact JSON of the call's values, posted with a 30 s
// time-out) and the reading of the answers. Every handler runs on the UI thread.
class NetworkHelper {
public:
    using Params = nlohmann::ordered_json;
    // The answer of one call, or none when no usable answer came.
    using AnswerHandler = std::function<void(std::optional<ServerAnswer>)>;

    static constexpr int RESULT_OK { ResultCode::RESULT_OK };
    static constexpr int RESULT_ERROR_NETWORK { ResultCode::RESULT_ERROR_NETWORK };
    static constexpr int RESULT_ERROR_MAINTENANCE { ResultCode::RESULT_ERROR_MAINTENANCE };
    static constexpr int RESULT_ERROR_LOGGEDIN { ResultCode::RESULT_ERROR_LOGGEDIN };
    static constexpr int RESULT_ERROR_NICK_LENGTH { ResultCode::RESULT_ERROR_NICK_LENGTH };
    static constexpr int RESULT_ERROR_NICK_EXIST { ResultCode::RESULT_ERROR_NICK_EXIST };
    static constexpr int RESULT_ERROR_NO_OP { ResultCode::RESULT_ERROR_NO_OP };
    static constexpr int RESULT_ERROR_USED_COUPON { ResultCode::RESULT_ERROR_USED_COUPON };
    static constexpr int RESULT_ERROR_WARN_COUPON { ResultCode::RESULT_ERROR_WARN_COUPON };
    static constexpr int RESULT_ERROR_EXPIRED_COUPON { ResultCode::RESULT_ERROR_EXPIRED_COUPON };
    static constexpr int RESULT_ERROR_DUPLICATEUSE_COUPON { ResultCode::RESULT_ERROR_DUPLICATEUSE_COUPON };
    static constexpr int RESULT_ERROR_HACKUSER { ResultCode::RESULT_ERROR_HACKUSER };
    static constexpr int RESULT_ERROR_BANUSER { ResultCode::RESULT_ERROR_BANUSER };
    static constexpr int RESULT_ERROR_WRONG_DATA { ResultCode::RESULT_ERROR_WRONG_DATA };
    static constexpr int RESULT_ERROR_NICK_SYMBOL { ResultCode::RESULT_ERROR_NICK_SYMBOL };

    // The desktop game's server when no setting names another (the local chainly-server).
    static constexpr const char* DEFAULT_SERVER_URL { "http://127.0.0.1:8470" };
    static constexpr float REQUEST_TIMEOUT { 30.0f };
    static constexpr std::int64_t COIN_REPORT_WINDOW { 180 };
    static constexpr std::int64_t NUMBER_COUNT_WINDOW { 180 };
    static constexpr std::int64_t END_BLOCK_WINDOW { 300 };
    // The number type of the largest blocks, whose count the late season report carries.
    static constexpr int MAX_POWER_NUMBER_TYPE { 71 };

    // A backslash, "u" and four hexadecimal digits, the digits captured as Value.
    static constexpr const char* DECODING_REGEX { "\\\\u(?<Value>[a-fA-F0-9]{4})" };
    // "#!", three U+C00D, "!#": stands in for an escaped backslash while escapes are decoded.
    static constexpr const char* PLACEHOLDER { "#!\xEC\x80\x8D\xEC\x80\x8D\xEC\x80\x8D!#" };

    NetworkHelper() = default;
    NetworkHelper(const NetworkHelper&) = delete;
    NetworkHelper& operator=(const NetworkHelper&) = delete;
    virtual ~NetworkHelper() = default;

    // The app's client.
    static NetworkHelper& Instance();

    // Base URL without a trailing "/"; a setting (the desktop game's --server).
    std::string ServerUrl { DEFAULT_SERVER_URL };
    // Earliest times (GameClock::NowTime seconds) of the next end-of-move, coin and tier-count upload.
    std::int64_t checkCount { 0 };
    std::int64_t checkCoinTime { 0 };
    std::int64_t checkSetNumberCountTime { 0 };

    // A base URL as a setting may give it: http or https, a host, no query; the trailing "/" dropped.
    static std::optional<std::string> NormaliseServerUrl(std::string_view url);

    // The record whose values the uploads carry; GameData binds itself on construction.
    void UseRecord(GameData& data) { m_record = &data; }
    // Applies the "config" object some answers carry (the remote configuration values).
    std::function<void(const ServerAnswer::Json& config)> applyConfig;

    // Reports made by the player record's setters; nothing comes back to the caller.
    // One key of the record and its new value as text ("/User/setUserData/").
    virtual void SetUserData(std::string_view key, std::string_view data);
    // The coin counters, read from the record ("/User/setUserCoinData/").
    virtual void SetUserCoinData();
    // One number-type count, key "NT{0}" ("/User/setNumberCount/").
    virtual void SetNumberCount(std::string_view key, std::string_view data);

    // The end-of-move upload: the status, 10001 when no answer came.
    void SetUserDataEndBlock(std::function<void(int)> returnValue);
    // The same at most once per END_BLOCK_WINDOW, unless the record's save flag forces it now.
    void SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue);

    // The season reports add getScore to the player's running season and read back the results
    // of the season just ended into the record's listSeasonUserData. The result is the status;
    // 10001, with the record untouched, when no usable answer came or without network or account.
    // At scene start, with 0: also takes the server's season score when it is higher.
    void SetLeaderboardSeason(double getScore, std::function<void(int)> returnValue);
    // After every merge, with the merge's gain; carries the player's records and profile along.
    void SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue);
    // Opens the new-season popup with the seconds the new season has left.
    std::function<void(int remainTime)> showPopupNewSeason;
    // One result per entry of a season list ("userId", "bestScore", "rank"), in order; entries
    // that are not objects are skipped, a value that is not an array gives none.
    static std::vector<SeasonUserData> SeasonResults(const ServerAnswer::Json& list);

    // The envelope: builds the form and posts it to ServerUrl + path.
    void Post(std::string_view path, const Params& params, AnswerHandler handler);
    static std::string EncodeParams(const Params& params);
    // The account guard: LoginData's user id parses as a 32-bit integer above 0.
    static bool HasAccount();
    static std::string UserId();

    // Decodes "\u" escapes of a server text; an escaped backslash keeps the following "u" literal.
    static std::optional<std::string> UnicodeToString(const std::optional<std::string>& str);
    static std::string UnicodeToString(const std::string& str);
    // One match of DECODING_REGEX: where it starts in the text, and its four digits.
    struct EscapeMatch {
        std::size_t position { 0 };
        std::string_view Value;
        static constexpr std::size_t length { 6 };
    };
    // The leftmost match at or after `from`, as the pattern would find it.
    static std::optional<EscapeMatch> NextEscape(std::string_view text, std::size_t from);
    // The text of one escape: the UTF-16 code unit that Value names, in UTF-8.
    static std::string CapText(const EscapeMatch& m);

    // The latest reports asked for, in call order, whether or not a guard let them out: what
    // tests of the callers observe. Only the last REPORT_LOG_LIMIT are kept.
    struct Report {
        std::string call;
        std::string key;
        std::string data;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    static constexpr std::size_t REPORT_LOG_LIMIT { 256 };

private:
    GameData& Record() const;
    void Note(std::string_view call, std::string_view key, std::string_view data);
    void ApplyReportAnswer(const std::optional<ServerAnswer>& answer);
    Params EndBlockParams() const;
    Params LateSeasonParams(double getScore) const;
    std::string CountryCode() const;
    bool SeasonGuards(std::string_view call, double getScore, const std::function<void(int)>& returnValue);
    void StartNewSeason(int remainTime);

    GameData* m_record { nullptr };
};

}

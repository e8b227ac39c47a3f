#pragma once

#include "data/LoginType.h"
#include "data/SeasonUserData.h"
#include "engine/Signal.h"
#include "envelope/ResultCode.h"
#include "net/ServerAnswer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chainly {

class LmWWW;

// The game-server client: the base URL, the throttle clocks, the request envelope (a form with
// one field "params", the Base64 of the compact JSON of the call's values, posted with a 30 s
// time-out) and the reading of the answers. Every handler runs on the UI thread.
struct RecordField;
struct RecordUpload;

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
    static constexpr int RESULT_ERROR_SESSION { ResultCode::RESULT_ERROR_SESSION };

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

    // Posts through `www`, which must outlive the helper.
    explicit NetworkHelper(LmWWW& www)
        : m_www(www)
    {
    }
    NetworkHelper(const NetworkHelper&) = delete;
    NetworkHelper& operator=(const NetworkHelper&) = delete;
    virtual ~NetworkHelper() = default;

    // Base URL without a trailing "/"; a setting (the desktop game's --server).
    std::string ServerUrl { DEFAULT_SERVER_URL };
    // Earliest times (GameClock::NowTime seconds) of the next end-of-move, coin and tier-count upload.
    std::int64_t checkCount { 0 };
    std::int64_t checkCoinTime { 0 };
    std::int64_t checkSetNumberCountTime { 0 };

    // A base URL as a setting may give it: https, or http to this machine only (ServerAddress), a
    // host, no query; the trailing "/" dropped.
    static std::optional<std::string> NormaliseServerUrl(std::string_view url);

    // The "config" object some answers carry (the remote configuration values), for whoever applies it.
    Signal<const ServerAnswer::Json&> applyConfig;
    // The server refused a call for want of a valid session token; whoever signs in renews it.
    Signal<> sessionRefused;

    // The sign-in's proof that every later call naming the player carries as its last field
    // "sessionToken". Memory only: a sign-in runs at every start. Empty: none is sent.
    void SetSessionToken(std::string token) { m_sessionToken = std::move(token); }
    bool HasSessionToken() const { return !m_sessionToken.empty(); }

    // The player's id on the server and whether it names an account (the account guard).
    struct Account {
        std::string userId;
        bool exists { false };
    };
    // The mail count a report's answer carries.
    using MailCountHandler = std::function<void(int mailCount)>;

    // Reports of the player record's changes ("/User/setUserData/"): one key and its new text.
    virtual void SetUserData(const Account& account, std::string_view key, std::string_view data, MailCountHandler onMailCount);
    // The coin counters ("/User/setUserCoinData/").
    struct CoinValues {
        int coinCount { 0 };
        int getCoin { 0 };
        int useCoin { 0 };
    };
    virtual void SetUserCoinData(const Account& account, const CoinValues& coins, MailCountHandler onMailCount);
    // One number-type count, key "NT{0}" ("/User/setNumberCount/").
    virtual void SetNumberCount(const Account& account, std::string_view key, std::string_view data);

    // The end-of-move upload: the status, 10001 when no answer came.
    struct EndBlockValues {
        int dragCount { 0 };
        int totalDragCount { 0 };
        int bestPowerRecord { 0 };
        double bestScoreRecord { 0 };
        double currentScore { 0 };
        int currentBestPower { 0 };
        int nextStartPower { 0 };
        nlohmann::json puzzleData;
    };
    void SetUserDataEndBlock(const Account& account, const EndBlockValues& values, std::function<void(int)> returnValue);
    // The same at most once per END_BLOCK_WINDOW, unless `now` (the record's save flag) forces it.
    void SetUserDataEndBlockLateUpdate(const Account& account, const EndBlockValues& values, bool now, std::function<void(int)> returnValue);

    // The season reports add getScore to the player's running season. The handler gets the
    // status and, only with a usable answer, what it brings back; 10001 and nothing when no usable
    // answer came or without network or account.
    struct SeasonAnswer {
        std::vector<SeasonUserData> results;
        bool isNewSeason { false };
        int remainTime { 0 };
        // The server's season score (the scene-start report only).
        std::optional<double> score;
    };
    using SeasonHandler = std::function<void(int status, std::optional<SeasonAnswer> answer)>;
    // At scene start, with 0.
    void SetLeaderboardSeason(const Account& account, double getScore, SeasonHandler handler);
    // After every merge, with the merge's gain; carries the player's records and profile along.
    struct ProfileValues {
        int userAvatarIndex { 0 };
        std::string userName;
        std::string countryCode;
        double bestScoreRecord { 0 };
        int bestPowerRecord { 0 };
        int maxPowerCount { 0 };
    };
    void SetLeaderboardSeasonLateUpdate(const Account& account, double getScore, const ProfileValues& profile, SeasonHandler handler);
    // One result per entry of a season list ("userId", "bestScore", "rank"), in order; entries
    // that are not objects are skipped, a value that is not an array gives none.
    static std::vector<SeasonUserData> SeasonResults(const ServerAnswer::Json& list);

    // Sign-in ("/User/login/"). The handler gets the answer when the server signed the player in
    // (status 10000 and a "userData" object), none otherwise, and at once when offline. The answer's
    // "config" has been applied before the handler runs.
    struct LoginValues {
        std::string loginId;
        std::string deviceId;
        std::string bundleId;
        std::string appVersion;
        std::string fcmToken;
        std::string countryCode;
    };
    struct LoginAnswer {
        ServerAnswer::Json userData;
        std::vector<SeasonUserData> seasonData;
        std::optional<int> mailCount;
        // Empty from a server older than the tokens.
        std::string sessionToken;
    };
    void LoginUser(LoginType type, const LoginValues& values, std::function<void(std::optional<LoginAnswer>)> handler);
    // The upper-case name a request carries ("GUEST").
    static std::string LoginTypeName(LoginType type);

    // The full upload ("/User/setUserDataAll/"): the status and the answer's "userData" object when it
    // has one; 10001 and none when no answer came.
    struct UserDataAllValues {
        int userAvatarIndex { 0 };
        bool isReviewed { false };
        bool isDoneTutorial { false };
        int dragCount { 0 };
        int totalDragCount { 0 };
        bool isBgmOn { true };
        bool isFxOn { true };
        bool isVibrationOn { true };
        std::int64_t dailyBonusTime { 0 };
        int dailyBonusCount { 0 };
        int coinCount { 0 };
        int getCoin { 0 };
        int useCoin { 0 };
        int bestPowerRecord { 0 };
        double bestScoreRecord { 0 };
        int currentBestPower { 0 };
        double currentScore { 0 };
        int nextStartPower { 0 };
        bool isNotificationOn { false };
        nlohmann::json missionData;
        nlohmann::json missionComplete;
        nlohmann::json missionGoal;
        nlohmann::json puzzleData;
    };
    using UserDataHandler = std::function<void(int status, std::optional<ServerAnswer::Json> userData)>;
    void SetUserDataAll(const Account& account, const UserDataAllValues& values, UserDataHandler returnValue);
    static Params UserDataAllParams(const Account& account, const UserDataAllValues& values);

    // The profile's and the settings' calls. Offline or without an account they answer at once:
    // none, or 10001.
    using StatusHandler = std::function<void(int status)>;
    // The answer's "getMyInfo" object on status 10000, else none.
    void GetMyInfo(const Account& account, double bestScore, const std::string& countryCode,
        std::function<void(std::optional<ServerAnswer::Json>)> returnValue);
    void SetNickName(const Account& account, const std::string& nickName, StatusHandler returnValue);
    void SetAvatarIndex(const Account& account, int index, StatusHandler returnValue);
    void SetLogout(const Account& account, LoginType type, StatusHandler returnValue);
    // 10000 when the server deleted the account, 10001 for every other outcome.
    void DeleteAccount(const Account& account, const std::string& deviceId, const std::string& countryCode, StatusHandler returnValue);

    // Coupons and the review ------------------------------------------------------------------
    // The coupon panel's send ("/Coupon/sendCouponCode/"): on 10000 the status and the answer's
    // top-level "data" object (none when it has none); another status and none; RESULT_NO_ANSWER and
    // none when no answer came. Offline or without an account (10001, none) at once, nothing sent.
    static constexpr int RESULT_NO_ANSWER { -1 };
    using CouponHandler = std::function<void(int status, std::optional<ServerAnswer::Json> data)>;
    void SendCouponCode(const Account& account, const std::string& deviceId, const std::string& couponCode, CouponHandler returnValue);
    // The coins around a coupon's reward ("/User/setCouponCoinLog/"); nothing comes back.
    void SetCouponCoinLog(const Account& account, std::string_view couponId, int before, int after);
    // The player's feedback ("/User/sendReview/"), its text already enciphered. Sent without an
    // account too (the id then is "-1"); nothing comes back.
    struct ReviewValues {
        std::string userName;
        std::string appVersion;
        std::string countryCode;
    };
    void SendReview(const Account& account, int star, std::string_view cipherText, const ReviewValues& values);

    // The mailbox ---------------------------------------------------------------------------
    // Each reports once, also when no answer came; offline or without an account at once.
    // The answer's "listMailBox" array on status 10000, else none.
    using MailListHandler = std::function<void(std::optional<ServerAnswer::Json> listMailBox)>;
    void LoadUserMailBox(const Account& account, MailListHandler returnValue);
    // Claims one mail: (true, the claimed mail) on status 10000, else (false, none). The caller pays.
    using MailClaimHandler = std::function<void(bool claimed, std::optional<ServerAnswer::Json> mail)>;
    void GetUserMailBox(const Account& account, int mailId, MailClaimHandler returnValue);
    void GetCommonMailBox(const Account& account, int mailId, MailClaimHandler returnValue);
    // The leaderboards ---------------------------------------------------------------------
    // Eleven boards, one request each; they differ only in the path and in the player's value sent.
    enum class Board {
        Season,
        SeasonTop100,
        Global,
        GlobalTop100,
        Local,
        LocalTop100,
        HallOfFame,
        Block,
        BlockTop100,
        BlockLocal,
        BlockLocalTop100,
    };
    // What a board request carries besides the account: the score boards send bestScore, the block
    // boards bestPower, all of them the device's country.
    struct BoardValues {
        double bestScore { 0 };
        int bestPower { 0 };
        std::string countryCode;
    };
    // The answer's "leaderboard" object on status 10000; none otherwise, and at once (nothing sent)
    // offline or without an account.
    using BoardHandler = std::function<void(std::optional<ServerAnswer::Json> leaderboard)>;
    void GetLeaderboardSeason(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardSeasonTop100(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboard(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardTop100(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardLocal(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardLocalTop100(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardHallOfFame(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardBlock(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardBlockTop100(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardBlockLocal(const Account& account, const BoardValues& values, BoardHandler returnValue);
    void GetLeaderboardBlockLocalTop100(const Account& account, const BoardValues& values, BoardHandler returnValue);
    static const char* BoardPath(Board board);
    static bool IsBlockBoard(Board board);
    // The request of one board: "userId", the score or the power, "countryCode".
    static Params BoardParams(Board board, const Account& account, const BoardValues& values);

    // The uploads' parameters: "userId", then the fields in the order the record's table gives them.
    static Params CoinParams(const Account& account, const CoinValues& coins);
    static Params EndBlockParams(const Account& account, const EndBlockValues& values);

    // The envelope: builds the form and posts it to ServerUrl + path. A call that names the player
    // ("userId") gets the session token appended.
    void Post(std::string_view path, const Params& params, AnswerHandler handler);
    static std::string EncodeParams(const Params& params);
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
    // The escapes of a stretch of text that holds no escaped backslash.
    static std::string DecodeEscapes(std::string_view text);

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
    using FieldValues = std::vector<std::pair<const RecordField*, Params>>;
    static Params UploadParams(const Account& account, const RecordUpload& upload, const FieldValues& values);
    void Note(std::string_view call, std::string_view key, std::string_view data);
    void ApplyReportAnswer(const std::optional<ServerAnswer>& answer, const MailCountHandler& onMailCount);
    bool AccountGuards(const Account& account, const StatusHandler& returnValue);
    void PostForStatus(std::string_view path, const Params& params, StatusHandler returnValue);
    // One part of an answer, or none; offline or without an account none at once.
    using PartHandler = std::function<void(std::optional<ServerAnswer::Json>)>;
    bool AccountGuards(const Account& account, const PartHandler& returnValue);
    // The answer's top-level `key` (an object, or an array when `isArray`) on status 10000; none otherwise.
    void PostForPart(std::string_view path, const Params& params, std::string key, bool isArray, PartHandler returnValue);
    void ClaimMail(std::string_view path, std::string_view answerKey, const Account& account, int mailId, MailClaimHandler returnValue);
    bool SeasonGuards(std::string_view call, const Account& account, double getScore, const SeasonHandler& handler);
    void GetBoard(Board board, const Account& account, const BoardValues& values, BoardHandler returnValue);

    LmWWW& m_www;
    std::string m_sessionToken;
};

}

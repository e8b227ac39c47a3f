#include "net/NetworkHelper.h"

#include "data/GameClock.h"
#include "data/NumberText.h"
#include "engine/Utf8.h"
#include "envelope/Base64.h"
#include "envelope/CompactJson.h"
#include "net/LmWWW.h"
#include "net/ServerAddress.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "record/RecordKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chainly {

namespace {

    constexpr char32_t REPLACEMENT { 0xFFFD };
    bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    // Folds the digits from left to right into one UTF-16 code unit: "004A" gives 4, then 4 * 16 +
    // 10 = 74. It does not check the digits itself; NextEscape yields a match only after
    // IsHexDigit has accepted each of them.
    char32_t Unit(const NetworkHelper::EscapeMatch& m)
    {
        char32_t unit = 0;
        for (char c : m.Value)
            unit = unit * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        return unit;
    }

    // Setting bit 0x20 turns an ASCII capital into its small letter, so one range test covers both
    // "A" to "F" and "a" to "f".
    bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

    // A record value as a text field carries it: decimal, or the double-text form, or compact JSON.
    NetworkHelper::Params Text(int value) { return std::to_string(value); }
    NetworkHelper::Params Text(std::int64_t value) { return std::to_string(value); }
    // A flag travels as the text "1" or "0", not as a JSON true or false.
    NetworkHelper::Params Flag(bool value) { return value ? "1" : "0"; }
    NetworkHelper::Params Text(double value) { return NumberText::FormatDouble(value); }
    NetworkHelper::Params Text(const nlohmann::json& value) { return CompactJson::Print(value); }

    // Having no answer at all is folded into RESULT_ERROR_NETWORK, so a status handler cannot tell
    // it from an answer that carries that same code.
    int StatusOf(const std::optional<ServerAnswer>& answer)
    {
        return answer ? answer->status() : NetworkHelper::RESULT_ERROR_NETWORK;
    }

}

// Keeps the latest REPORT_LOG_LIMIT entries by dropping the oldest before adding one. Callers note
// themselves ahead of their guards, so a report that is then throttled or dropped offline still
// appears here.
void NetworkHelper::Note(std::string_view call, std::string_view key, std::string_view data)
{
    if (reports.size() >= REPORT_LOG_LIMIT)
        reports.erase(reports.begin());
    reports.push_back({ std::string(call), std::string(key), std::string(data) });
}

// Gives none when the address check refuses the URL. Post applies the same check before each send,
// so a URL refused here would not be sent to either.
std::optional<std::string> NetworkHelper::NormaliseServerUrl(std::string_view url)
{
    return ServerAddress::Check(url).url;
}

// The envelope ------------------------------------------------------------------------------

std::string NetworkHelper::EncodeParams(const Params& params) { return Base64::Encode(CompactJson::Print(params)); }

// The one way out for the calls of this class. The handler may be null for a report nobody waits
// on, and with a refused address it runs before Post returns, so callers must be ready for it to
// run inside their own call.
void NetworkHelper::Post(std::string_view path, const Params& params, AnswerHandler handler)
{
    // ServerUrl is a public setting: one that would send the record in the clear never gets it.
    const ServerAddress::Checked address = ServerAddress::Check(ServerUrl);
    if (!address.url) {
        Log::Error("Not sent to " + ServerUrl + ": " + address.error);
        // As a call without network: the caller's failure path runs at once.
        if (handler)
            handler(std::nullopt);
        return;
    }
    LmWWW::Form form;
    // The token goes only with calls that name a user. LoginUser sends no "userId" and so goes out
    // without it, and a call that already lists a "sessionToken" keeps its own value.
    if (!m_sessionToken.empty() && params.is_object() && params.contains("userId") && !params.contains("sessionToken")) {
        // After the call's own fields, so their order stays as each call lists them.
        Params withToken = params;
        withToken["sessionToken"] = m_sessionToken;
        form["params"] = EncodeParams(withToken);
    } else {
        form["params"] = EncodeParams(params);
    }
    // The handler captures this as a plain pointer, so this object has to outlive the requests it
    // has pending. The path is copied into the URL here, which is why callers may pass a
    // short-lived view.
    m_www.POST(ServerUrl + std::string(path), form,
        [this, handler = std::move(handler)](bool success, std::optional<std::string> response) {
            auto answer = ServerAnswer::Read(success, response);
            // The caller's own failure path runs as for any refusal; the renewal only readies the next call.
            if (answer && answer->status() == RESULT_ERROR_SESSION)
                sessionRefused.Emit();
            if (handler)
                handler(std::move(answer));
        },
        REQUEST_TIMEOUT);
}

// Shared reply handling of the user data and coin reports. "config" is looked up in the answer's
// result part but "mailCount" at the top level. The config is applied first, so the mail handler
// already runs under the new settings. After a failed answer, or one without a count, the mail
// handler is not called.
void NetworkHelper::ApplyReportAnswer(const std::optional<ServerAnswer>& answer, const MailCountHandler& onMailCount)
{
    if (!answer || !answer->IsOk())
        return;
    auto config = ServerAnswer::Object(answer->result(), "config");
    if (!config.is_null())
        applyConfig.Emit(config);
    auto mailCount = ServerAnswer::TruncatedNumber(answer->json(), "mailCount");
    if (mailCount && onMailCount)
        onMailCount(*mailCount);
}

// The player record's reports ---------------------------------------------------------------

void NetworkHelper::SetUserData(const Account& account, std::string_view key, std::string_view data, MailCountHandler onMailCount)
{
    Note("SetUserData", key, data);
    // A report dropped here ends silently: onMailCount is not called, so callers must not wait for
    // it.
    if (!Reachability::Reachable() || !account.exists)
        return;
    Params params;
    params["userId"] = account.userId;
    params["key"] = std::string(key);
    params["data"] = std::string(data);
    Post("/User/setUserData/", params,
        [this, onMailCount = std::move(onMailCount)](std::optional<ServerAnswer> answer) { ApplyReportAnswer(answer, onMailCount); });
}

void NetworkHelper::SetNumberCount(const Account& account, std::string_view key, std::string_view data)
{
    Note("SetNumberCount", key, data);
    if (!Reachability::Reachable())
        return;
    std::int64_t now = GameClock::NowTime();
    // A call in the very second the window ends is still dropped. With a window of 10, a send at
    // 100 sets the mark to 110; a call at 110 is dropped and one at 111 passes. The offline check
    // stands before this, so an offline call does not use up a window.
    if (checkSetNumberCountTime >= now)
        return;
    // The window starts even when the account guard drops this one.
    checkSetNumberCountTime = now + NUMBER_COUNT_WINDOW;
    if (!account.exists)
        return;
    Params params;
    params["userId"] = account.userId;
    params["key"] = std::string(key);
    params["data"] = std::string(data);
    Post("/User/setNumberCount/", params, nullptr);
}

void NetworkHelper::SetUserCoinData(const Account& account, const CoinValues& coins, MailCountHandler onMailCount)
{
    Note("SetUserCoinData", {}, {});
    // A program without any network layer (a test of the record alone) has nothing to throttle.
    if (!Reachability::IsInstalled())
        return;
    std::int64_t now = GameClock::NowTime();
    if (checkCoinTime >= now)
        return;
    // The window starts before the reachability check, unlike in SetNumberCount: a coin report
    // made offline is lost and also holds back the next one until the window has passed.
    checkCoinTime = now + COIN_REPORT_WINDOW;
    if (!Reachability::Reachable() || !account.exists)
        return;
    Post(RecordUploads::coin.path, CoinParams(account, coins),
        [this, onMailCount = std::move(onMailCount)](std::optional<ServerAnswer> answer) { ApplyReportAnswer(answer, onMailCount); });
}

// The end-of-move upload --------------------------------------------------------------------

NetworkHelper::Params NetworkHelper::UploadParams(const Account& account, const RecordUpload& upload, const FieldValues& values)
{
    // The upload's field list decides which fields are sent and in what order; the order of the
    // given values does not matter, and a value the list does not name is left out.
    Params params;
    params["userId"] = account.userId;
    for (const UploadField& wanted : upload.fields) {
        // Fields are matched by the address of their RecordKeys entry, not by name, so both sides
        // must point at the same object. A copy of a key would never match and would count as
        // missing.
        auto given = std::find_if(values.begin(), values.end(), [&](const auto& value) { return value.first == wanted.field; });
        if (given == values.end()) {
            Log::Error("Upload " + std::string(upload.path) + " has no value for " + std::string(wanted.field->name));
            // A missing value costs just its own field: it is logged, and the rest of the upload
            // still goes out.
            continue;
        }
        params[std::string(wanted.field->name)] = given->second;
    }
    return params;
}

// The coin values go in just as CoinValues holds them, without the Text conversion that the
// end-of-move and full uploads apply.
NetworkHelper::Params NetworkHelper::CoinParams(const Account& account, const CoinValues& coins)
{
    return UploadParams(account, RecordUploads::coin,
        { { &RecordKeys::coinCount, coins.coinCount }, { &RecordKeys::getCoin, coins.getCoin }, { &RecordKeys::useCoin, coins.useCoin } });
}

// Serves both end-of-move routes. The field list is that of RecordUploads::endBlock even when the
// late update posts to its own path, so a field added to that list reaches both.
NetworkHelper::Params NetworkHelper::EndBlockParams(const Account& account, const EndBlockValues& values)
{
    return UploadParams(account, RecordUploads::endBlock,
        { { &RecordKeys::dragCount, Text(values.dragCount) }, { &RecordKeys::totalDragCount, Text(values.totalDragCount) },
            { &RecordKeys::bestPowerRecord, Text(values.bestPowerRecord) }, { &RecordKeys::bestScoreRecord, Text(values.bestScoreRecord) },
            { &RecordKeys::currentScore, Text(values.currentScore) }, { &RecordKeys::currentBestPower, Text(values.currentBestPower) },
            { &RecordKeys::nextStartPower, Text(values.nextStartPower) }, { &RecordKeys::puzzleData, Text(values.puzzleData) } });
}

// Sends at once, with no throttle and no guard on the account or the network; that is left to the
// caller. A call that gets no answer comes back as RESULT_ERROR_NETWORK.
void NetworkHelper::SetUserDataEndBlock(const Account& account, const EndBlockValues& values, std::function<void(int)> returnValue)
{
    Post(RecordUploads::endBlock.path, EndBlockParams(account, values), [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        if (returnValue)
            returnValue(StatusOf(answer));
    });
}

void NetworkHelper::SetUserDataEndBlockLateUpdate(const Account& account, const EndBlockValues& values, bool now, std::function<void(int)> returnValue)
{
    const nlohmann::json& board = values.puzzleData;
    Note("SetUserDataEndBlockLateUpdate", "puzzleData", board.is_null() ? "null" : board.dump());
    // The urgent route neither reads nor moves checkCount, so it always gets through and a
    // throttled upload may still follow directly after it.
    if (now) {
        SetUserDataEndBlock(account, values, std::move(returnValue));
        return;
    }
    std::int64_t nowTime = GameClock::NowTime();
    // An upload dropped by the throttle does not call returnValue at all. A caller that waits for
    // the status must pass now as true.
    if (checkCount >= nowTime)
        return;
    checkCount = nowTime + END_BLOCK_WINDOW;
    Post(RecordUploads::endBlockLateUpdate.path, EndBlockParams(account, values),
        [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
            if (returnValue)
                returnValue(StatusOf(answer));
        });
}

// Sign-in and the full upload ---------------------------------------------------------------

std::string NetworkHelper::LoginTypeName(LoginType type)
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // out a new LoginType here. Without its own case it would be sent as "NONE", both at sign-in
    // and at logout.
    switch (type) {
    case LoginType::Google:
        return "GOOGLE";
    case LoginType::Apple:
        return "APPLE";
    case LoginType::Facebook:
        return "FACEBOOK";
    case LoginType::Guest:
        return "GUEST";
    case LoginType::None:
        break;
    }
    return "NONE";
}

// The handler gets a LoginAnswer only for a success that carries a "userData" object. Being
// offline, a refusal and a success without that object all arrive as none, so the reason for a
// failure is not passed on.
void NetworkHelper::LoginUser(LoginType type, const LoginValues& values, std::function<void(std::optional<LoginAnswer>)> handler)
{
    if (!Reachability::Reachable()) {
        Log::Error("Network Not reachable");
        if (handler)
            handler(std::nullopt);
        return;
    }
    Params params;
    params["loginType"] = LoginTypeName(type);
    params["loginId"] = values.loginId;
    params["platform"] = "GOOGLE";
    params["deviceId"] = values.deviceId;
    params["bundleId"] = values.bundleId;
    params["appVersion"] = values.appVersion;
    params["FCMToken"] = values.fcmToken;
    params["countryCode"] = values.countryCode;
    Post("/User/login/", params, [this, handler = std::move(handler)](std::optional<ServerAnswer> answer) {
        std::optional<LoginAnswer> login;
        if (answer && answer->IsOk()) {
            auto userData = ServerAnswer::Object(answer->json(), "userData");
            // The season list sits inside "userData", while the mail count and the session token
            // stand beside it at the top level. A missing season list gives empty results and does
            // not fail the sign-in.
            if (!userData.is_null())
                login = LoginAnswer { userData, SeasonResults(ServerAnswer::Array(userData, "seasonData")),
                    ServerAnswer::TruncatedNumber(answer->json(), "mailCount"), ServerAnswer::Text(answer->json(), "sessionToken") };
        }
        // The config has to be read before login is moved into the handler. Emitting it first also
        // means the handler already runs with the server's settings. Here it comes from
        // "userData", not from the result part as in ApplyReportAnswer.
        if (login) {
            auto config = ServerAnswer::Object(login->userData, "config");
            if (!config.is_null())
                applyConfig.Emit(config);
        }
        if (handler)
            handler(std::move(login));
    });
}

// Builds the whole record as text fields: flags through Flag, numbers and JSON parts through Text.
// A new record field needs a value here as well as an entry in RecordUploads::userDataAll; with
// only the entry it is logged and left out, with only the value it is ignored.
NetworkHelper::Params NetworkHelper::UserDataAllParams(const Account& account, const UserDataAllValues& v)
{
    return UploadParams(account, RecordUploads::userDataAll,
        { { &RecordKeys::userAvatarIndex, Text(v.userAvatarIndex) }, { &RecordKeys::isReviewed, Flag(v.isReviewed) },
            { &RecordKeys::isDoneTutorial, Flag(v.isDoneTutorial) }, { &RecordKeys::dragCount, Text(v.dragCount) },
            { &RecordKeys::totalDragCount, Text(v.totalDragCount) }, { &RecordKeys::isBgmOn, Flag(v.isBgmOn) },
            { &RecordKeys::isFxOn, Flag(v.isFxOn) }, { &RecordKeys::isVibrationOn, Flag(v.isVibrationOn) },
            { &RecordKeys::dailyBonusTime, Text(v.dailyBonusTime) }, { &RecordKeys::dailyBonusCount, Text(v.dailyBonusCount) },
            { &RecordKeys::coinCount, Text(v.coinCount) }, { &RecordKeys::getCoin, Text(v.getCoin) }, { &RecordKeys::useCoin, Text(v.useCoin) },
            { &RecordKeys::bestPowerRecord, Text(v.bestPowerRecord) }, { &RecordKeys::bestScoreRecord, Text(v.bestScoreRecord) },
            { &RecordKeys::currentBestPower, Text(v.currentBestPower) }, { &RecordKeys::currentScore, Text(v.currentScore) },
            { &RecordKeys::nextStartPower, Text(v.nextStartPower) }, { &RecordKeys::isNotificationOn, Flag(v.isNotificationOn) },
            { &RecordKeys::missionData, Text(v.missionData) }, { &RecordKeys::missionComplete, Text(v.missionComplete) },
            { &RecordKeys::missionGoal, Text(v.missionGoal) }, { &RecordKeys::puzzleData, Text(v.puzzleData) } });
}

void NetworkHelper::SetUserDataAll(const Account& account, const UserDataAllValues& values, UserDataHandler returnValue)
{
    Post(RecordUploads::userDataAll.path, UserDataAllParams(account, values),
        [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
            std::optional<ServerAnswer::Json> userData;
            // "userData" is read whatever the status says, so a refused upload can still hand the
            // server's record to the handler. Callers must look at the status as well as at the
            // object.
            if (answer) {
                auto object = ServerAnswer::Object(answer->json(), "userData");
                if (!object.is_null())
                    userData = std::move(object);
            }
            if (returnValue)
                returnValue(StatusOf(answer), std::move(userData));
        });
}

// The profile's and the settings' calls ----------------------------------------------------

bool NetworkHelper::AccountGuards(const Account& account, const StatusHandler& returnValue)
{
    // On failure the guard has already called the handler, so the caller just returns and must not
    // report again. It takes the handler by reference and leaves it intact, which lets the caller
    // move it into the request afterwards.
    if (Reachability::Reachable() && account.exists)
        return true;
    if (returnValue)
        returnValue(RESULT_ERROR_NETWORK);
    return false;
}

// The same guard for calls that expect a piece of the answer; the handler's type picks the
// overload, and here a failure is reported as none.
bool NetworkHelper::AccountGuards(const Account& account, const PartHandler& returnValue)
{
    if (Reachability::Reachable() && account.exists)
        return true;
    if (returnValue)
        returnValue(std::nullopt);
    return false;
}

void NetworkHelper::PostForStatus(std::string_view path, const Params& params, StatusHandler returnValue)
{
    Post(path, params, [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        if (returnValue)
            returnValue(StatusOf(answer));
    });
}

// Takes one named object or array out of a successful answer. The key is a string of its own
// because the handler runs after this call has returned. A refusal and a success without the part
// both arrive as none; an empty list, however, is a part and is passed on.
void NetworkHelper::PostForPart(std::string_view path, const Params& params, std::string key, bool isArray, PartHandler returnValue)
{
    Post(path, params, [key = std::move(key), isArray, returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        std::optional<ServerAnswer::Json> part;
        if (answer && answer->IsOk()) {
            auto value = isArray ? ServerAnswer::Array(answer->json(), key) : ServerAnswer::Object(answer->json(), key);
            if (!value.is_null())
                part = std::move(value);
        }
        if (returnValue)
            returnValue(std::move(part));
    });
}

void NetworkHelper::GetMyInfo(const Account& account, double bestScore, const std::string& countryCode,
    std::function<void(std::optional<ServerAnswer::Json>)> returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    params["score"] = NumberText::FormatDouble(bestScore);
    params["countryCode"] = countryCode;
    PostForPart("/User/getMyInfo/", params, "getMyInfo", false, std::move(returnValue));
}

void NetworkHelper::SetNickName(const Account& account, const std::string& nickName, StatusHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    params["userName"] = nickName;
    PostForStatus("/User/setNickName/", params, std::move(returnValue));
}

void NetworkHelper::SetAvatarIndex(const Account& account, int index, StatusHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    // Goes out as a JSON number, while the full upload sends its avatar index as text.
    params["userAvatarIndex"] = index;
    PostForStatus("/User/setAvatarIndex/", params, std::move(returnValue));
}

void NetworkHelper::SetLogout(const Account& account, LoginType type, StatusHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    params["type"] = LoginTypeName(type);
    PostForStatus("/User/setLogout/", params, std::move(returnValue));
}

void NetworkHelper::DeleteAccount(const Account& account, const std::string& deviceId, const std::string& countryCode, StatusHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    params["deviceId"] = deviceId;
    params["countryCode"] = countryCode;
    // The screens tell only "deleted" from "not deleted".
    PostForStatus("/User/deleteUser/", params, [returnValue = std::move(returnValue)](int status) {
        // Each refusal becomes RESULT_ERROR_NETWORK, even RESULT_ERROR_SESSION. The session signal
        // is not lost by this, as Post emits it before the handler is reached.
        if (returnValue)
            returnValue(status == RESULT_OK ? RESULT_OK : RESULT_ERROR_NETWORK);
    });
}

// Coupons and the review --------------------------------------------------------------------

void NetworkHelper::SendCouponCode(const Account& account, const std::string& deviceId, const std::string& couponCode, CouponHandler returnValue)
{
    Note("SendCouponCode", "couponCode", couponCode);
    if (!Reachability::Reachable() || !account.exists) {
        if (returnValue)
            returnValue(RESULT_ERROR_NETWORK, std::nullopt);
        return;
    }
    Params params;
    params["userId"] = account.userId;
    params["deviceId"] = deviceId;
    params["couponCode"] = couponCode;
    Post("/Coupon/sendCouponCode/", params, [returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        if (!returnValue)
            return;
        if (!answer) {
            returnValue(RESULT_NO_ANSWER, std::nullopt);
            return;
        }
        if (!answer->IsOk()) {
            returnValue(answer->status(), std::nullopt);
            return;
        }
        auto data = ServerAnswer::Object(answer->json(), "data");
        // A success without a "data" object stays a success, so the handler must be ready for
        // RESULT_OK together with none.
        returnValue(RESULT_OK, data.is_null() ? std::nullopt : std::optional<ServerAnswer::Json>(std::move(data)));
    });
}

void NetworkHelper::SetCouponCoinLog(const Account& account, std::string_view couponId, int before, int after)
{
    // Noted as "before after": a coupon that raises the coins from 100 to 150 is logged as "100
    // 150". The numbers go to the server as two separate fields.
    Note("SetCouponCoinLog", couponId, std::to_string(before) + " " + std::to_string(after));
    if (!Reachability::Reachable() || !account.exists)
        return;
    Params params;
    params["userId"] = account.userId;
    params["couponId"] = std::string(couponId);
    params["before"] = before;
    params["after"] = after;
    Post("/User/setCouponCoinLog/", params, nullptr);
}

void NetworkHelper::SendReview(const Account& account, int star, std::string_view cipherText, const ReviewValues& values)
{
    // Just the star goes into the log; the review text is left out of it. That text arrives
    // already enciphered and is posted as it was given.
    Note("SendReview", "star", std::to_string(star));
    Params params;
    params["userId"] = account.userId;
    params["userName"] = values.userName;
    params["star"] = star;
    params["review"] = std::string(cipherText);
    params["appVersion"] = values.appVersion;
    params["countryCode"] = values.countryCode;
    Post("/User/sendReview/", params, nullptr);
}

// The mailbox -------------------------------------------------------------------------------

void NetworkHelper::LoadUserMailBox(const Account& account, MailListHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    Params params;
    params["userId"] = account.userId;
    PostForPart("/User/loadUserMailBox/", params, "listMailBox", true, std::move(returnValue));
}

void NetworkHelper::GetUserMailBox(const Account& account, int mailId, MailClaimHandler returnValue)
{
    ClaimMail("/User/getUserMailBox/", "userMail", account, mailId, std::move(returnValue));
}

void NetworkHelper::GetCommonMailBox(const Account& account, int mailId, MailClaimHandler returnValue)
{
    ClaimMail("/User/getCommonMailBox/", "commonMail", account, mailId, std::move(returnValue));
}

// Both mailboxes share this path and differ in the route and in the key under which the granted
// mail comes back. The key is copied into the handler, as the view passed in need not last until
// the answer arrives.
void NetworkHelper::ClaimMail(std::string_view path, std::string_view answerKey, const Account& account, int mailId,
    MailClaimHandler returnValue)
{
    if (!Reachability::Reachable() || !account.exists) {
        if (returnValue)
            returnValue(false, std::nullopt);
        return;
    }
    Params params;
    params["userId"] = account.userId;
    params["mailId"] = mailId;
    Post(path, params, [answerKey = std::string(answerKey), returnValue = std::move(returnValue)](std::optional<ServerAnswer> answer) {
        // Starts as JSON null, so a missing answer or a refusal falls through to claimed being
        // false without a branch of its own.
        ServerAnswer::Json mail;
        if (answer && answer->IsOk())
            mail = ServerAnswer::Object(answer->json(), answerKey);
        // A claim without the mail it granted pays nothing, so it reads as not claimed.
        const bool claimed = mail.is_object();
        // The flag was taken before the mail is moved out; asking the mail itself in this line
        // would depend on the order in which the arguments are evaluated.
        if (returnValue)
            returnValue(claimed, claimed ? std::optional<ServerAnswer::Json>(std::move(mail)) : std::nullopt);
    });
}

// The season reports ------------------------------------------------------------------------

std::vector<SeasonUserData> NetworkHelper::SeasonResults(const ServerAnswer::Json& list)
{
    // Anything but an array gives an empty list, which lets callers pass on a missing part
    // unchecked. Entries that are not objects are skipped and the others keep the server's order,
    // so the result can be shorter than the list received.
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

// A season score without an account has no row to go to; offline it has no way there.
bool NetworkHelper::SeasonGuards(std::string_view call, const Account& account, double getScore, const SeasonHandler& handler)
{
    // Logged before the check, so a score that could not be sent is still on record.
    Note(call, "seasonScore", NumberText::FormatDouble(getScore));
    if (Reachability::Reachable() && account.exists)
        return true;
    if (handler)
        handler(RESULT_ERROR_NETWORK, std::nullopt);
    return false;
}

void NetworkHelper::SetLeaderboardSeason(const Account& account, double getScore, SeasonHandler handler)
{
    if (!SeasonGuards("SetLeaderboardSeason", account, getScore, handler))
        return;
    Params params;
    params["userId"] = account.userId;
    params["seasonScore"] = NumberText::FormatDouble(getScore);
    Post("/User/setLeaderBoardSeason/", params, [handler = std::move(handler)](std::optional<ServerAnswer> answer) {
        int status = StatusOf(answer);
        std::optional<SeasonAnswer> season;
        // Only a success carries results; an error answer must not wipe the ones shown.
        if (answer && answer->IsOk()) {
            const auto& json = answer->json();
            auto list = ServerAnswer::Array(json, "seasonData");
            if (list.is_null()) {
                // A success without the list is turned into a failure, so the handler never sees a
                // good status without a season. An empty list is different: it stays a success
                // with no results.
                status = RESULT_ERROR_NETWORK;
            } else {
                season = SeasonAnswer { SeasonResults(list), ServerAnswer::Int(json, "isNewSeason") == 1, ServerAnswer::Int(json, "remainTime"),
                    ServerAnswer::Double(json, "score") };
            }
        }
        if (handler)
            handler(status, std::move(season));
    });
}

void NetworkHelper::SetLeaderboardSeasonLateUpdate(const Account& account, double getScore, const ProfileValues& profile, SeasonHandler handler)
{
    if (!SeasonGuards("SetLeaderboardSeasonLateUpdate", account, getScore, handler))
        return;
    Params params;
    params["userId"] = account.userId;
    params["userAvatarIndex"] = profile.userAvatarIndex;
    params["userName"] = profile.userName;
    params["countryCode"] = profile.countryCode;
    // The scores and powers go as text, while the avatar index above goes as a JSON number.
    params["bestScoreRecord"] = NumberText::FormatDouble(profile.bestScoreRecord);
    params["bestPowerRecord"] = std::to_string(profile.bestPowerRecord);
    params["maxPowerCount"] = std::to_string(profile.maxPowerCount);
    params["seasonScore"] = NumberText::FormatDouble(getScore);
    Post("/User/setLeaderBoardSeasonLateUpdate/", params, [handler = std::move(handler)](std::optional<ServerAnswer> answer) {
        int status = StatusOf(answer);
        std::optional<SeasonAnswer> season;
        if (answer && answer->IsOk()) {
            // Here "seasonData" is an object holding the signal and the list.
            auto object = ServerAnswer::Object(answer->json(), "seasonData");
            if (object.is_null()) {
                status = RESULT_ERROR_NETWORK;
            } else {
                // Unlike in SetLeaderboardSeason, a missing list does not turn this answer into a
                // failure: without "rankData" the results are just empty. No score is read from
                // this answer, hence the none at the end.
                season = SeasonAnswer { SeasonResults(ServerAnswer::Array(object, "rankData")), ServerAnswer::Int(object, "isNewSeason") == 1,
                    ServerAnswer::Int(object, "remainTime"), std::nullopt };
            }
        }
        if (handler)
            handler(status, std::move(season));
    });
}

// The leaderboards --------------------------------------------------------------------------

namespace {

    struct BoardRoute {
        NetworkHelper::Board board;
        const char* path;
    };
    // Each Board value needs one row here. For a value without a row BoardPath gives an empty
    // path, and the request would go to the bare ServerUrl.
    constexpr BoardRoute BOARD_ROUTES[] {
        { NetworkHelper::Board::Season, "/User/getLeaderboardSeason/" },
        { NetworkHelper::Board::SeasonTop100, "/User/getLeaderboardSeasonTop100/" },
        { NetworkHelper::Board::Global, "/User/getLeaderboard/" },
        { NetworkHelper::Board::GlobalTop100, "/User/getLeaderboardTop100/" },
        { NetworkHelper::Board::Local, "/User/getLeaderboardLocal/" },
        { NetworkHelper::Board::LocalTop100, "/User/getLeaderboardLocalTop100/" },
        { NetworkHelper::Board::HallOfFame, "/User/getLeaderboardHallOfFame/" },
        { NetworkHelper::Board::Block, "/User/getLeaderboardBlock/" },
        { NetworkHelper::Board::BlockTop100, "/User/getLeaderboardBlockTop100/" },
        { NetworkHelper::Board::BlockLocal, "/User/getLeaderboardBlockLocal/" },
        { NetworkHelper::Board::BlockLocalTop100, "/User/getLeaderboardBlockLocalTop100/" },
    };

}

const char* NetworkHelper::BoardPath(Board board)
{
    for (const BoardRoute& route : BOARD_ROUTES)
        if (route.board == board)
            return route.path;
    return "";
}

// Decides whether a board is asked for with the player's power or score. A new block board must be
// added here too, or its request would carry "score" in place of "power".
bool NetworkHelper::IsBlockBoard(Board board)
{
    return board == Board::Block || board == Board::BlockTop100 || board == Board::BlockLocal || board == Board::BlockLocalTop100;
}

NetworkHelper::Params NetworkHelper::BoardParams(Board board, const Account& account, const BoardValues& values)
{
    Params params;
    params["userId"] = account.userId;
    if (IsBlockBoard(board))
        params["power"] = std::to_string(values.bestPower);
    else
        params["score"] = NumberText::FormatDouble(values.bestScore);
    params["countryCode"] = values.countryCode;
    return params;
}

void NetworkHelper::GetBoard(Board board, const Account& account, const BoardValues& values, BoardHandler returnValue)
{
    if (!AccountGuards(account, returnValue))
        return;
    // The board comes back whole as the object under "leaderboard"; it is handed on unparsed, and
    // any refusal becomes none.
    PostForPart(BoardPath(board), BoardParams(board, account, values), "leaderboard", false, std::move(returnValue));
}

void NetworkHelper::GetLeaderboardSeason(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::Season, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardSeasonTop100(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::SeasonTop100, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboard(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::Global, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardTop100(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::GlobalTop100, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardLocal(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::Local, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardLocalTop100(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::LocalTop100, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardHallOfFame(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::HallOfFame, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardBlock(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::Block, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardBlockTop100(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::BlockTop100, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardBlockLocal(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::BlockLocal, a, v, std::move(r)); }
void NetworkHelper::GetLeaderboardBlockLocalTop100(const Account& a, const BoardValues& v, BoardHandler r) { GetBoard(Board::BlockLocalTop100, a, v, std::move(r)); }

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
    Utf8::Append(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? REPLACEMENT : unit);
    return out;
}

std::string NetworkHelper::DecodeEscapes(std::string_view text)
{
    std::string out;
    // Everything before this position is either in the output already or held in high. The text
    // between two escapes is copied from here, so it must move past each escape that was handled.
    std::size_t copied = 0;
    char32_t high = 0; // a high surrogate waiting for its low half, 0 for none
    // Writes the replacement character for a high half whose low half did not follow. Zero can
    // mean "none" because a high surrogate is at least 0xD800.
    auto flushHigh = [&] {
        if (high)
            Utf8::Append(out, REPLACEMENT);
        high = 0;
    };
    for (auto m = NextEscape(text, 0); m; m = NextEscape(text, m->position + EscapeMatch::length)) {
        char32_t unit = Unit(*m);
        // Two escapes written back to back may be the halves of one character.
        if (high && m->position == copied && IsLowSurrogate(unit)) {
            Utf8::Append(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
        } else {
            // The waiting half stands before the text in between, so it must be written first.
            // When two high halves follow each other, the first becomes the replacement character
            // and the second starts to wait.
            flushHigh();
            out.append(text.substr(copied, m->position - copied));
            if (IsHighSurrogate(unit))
                high = unit;
            else
                out += CapText(*m);
        }
        copied = m->position + EscapeMatch::length;
    }
    flushHigh();
    out.append(text.substr(copied));
    return out;
}

std::string NetworkHelper::UnicodeToString(const std::string& str)
{
    // An escaped backslash is kept as written and ends the stretch of text being decoded, so
    // the "u" after it stays literal; no stand-in text is used, as a server text may hold any.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = str.find("\\\\"); at != std::string::npos; at = str.find("\\\\", from)) {
        out += DecodeEscapes(std::string_view(str).substr(from, at - from));
        out += "\\\\";
        from = at + 2;
    }
    out += DecodeEscapes(std::string_view(str).substr(from));
    return out;
}

// None stays none, and an empty text stays an empty text, so the caller can still tell the two
// apart.
std::optional<std::string> NetworkHelper::UnicodeToString(const std::optional<std::string>& str)
{
    if (!str)
        return std::nullopt;
    return UnicodeToString(*str);
}

}

#pragma once

namespace chainly {

// The status values of the game server's answers ("result"."status"), shared by client and server.
namespace ResultCode {
inline constexpr int RESULT_OK = 10000;
inline constexpr int RESULT_ERROR_NETWORK = 10001;
inline constexpr int RESULT_ERROR_MAINTENANCE = 10002;
inline constexpr int RESULT_ERROR_LOGGEDIN = 10003;
inline constexpr int RESULT_ERROR_NICK_LENGTH = 10004;
inline constexpr int RESULT_ERROR_NICK_EXIST = 10005;
inline constexpr int RESULT_ERROR_NO_OP = 10006;
inline constexpr int RESULT_ERROR_USED_COUPON = 10007;
inline constexpr int RESULT_ERROR_WARN_COUPON = 10008;
inline constexpr int RESULT_ERROR_EXPIRED_COUPON = 10009;
inline constexpr int RESULT_ERROR_DUPLICATEUSE_COUPON = 10010;
inline constexpr int RESULT_ERROR_HACKUSER = 10011;
inline constexpr int RESULT_ERROR_BANUSER = 10012;
inline constexpr int RESULT_ERROR_WRONG_DATA = 10013;
inline constexpr int RESULT_ERROR_NICK_SYMBOL = 10014;
inline constexpr int RESULT_ERROR_NOT_EXISTS_GUILD = 10015;
inline constexpr int RESULT_ERROR_GUILD_FULL = 10016;
inline constexpr int RESULT_ERROR_ALREADY_GUILD = 10017;
inline constexpr int RESULT_ERROR_ALREADY_REQUEST = 10018;
inline constexpr int RESULT_ERROR_ALREADY_GUILDMASTER = 10019;
inline constexpr int RESULT_ERROR_ALREADY_GUILDNEXTMASTER = 10020;
inline constexpr int RESULT_ERROR_ALREADY_GUILDELDER = 10021;
inline constexpr int RESULT_ERROR_ALREADY_GUILDEXECUTIVES = 10022;
inline constexpr int RESULT_ERROR_NOTEXIST_USERNAME = 10023;
inline constexpr int RESULT_ERROR_GUILDNAME_LANGTH = 10024;
inline constexpr int RESULT_ERROR_DUPLICATE_GUILDNAME = 10025;
// A call for a player without a valid session token of that player: nothing was changed, and the
// game signs in again. Every other caller takes it as a refusal, like RESULT_ERROR_WRONG_DATA.
inline constexpr int RESULT_ERROR_SESSION = 10026;
}

}

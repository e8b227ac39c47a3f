/*
 * Carries out one operator command on the database and gives back the process's exit code: 0 when
 * done, otherwise 2 with a message about what was typed, or 1. Run sorts the arguments into plain
 * words and options, borrows a connection and picks a handler by matching the words. A handler
 * checks its options first and writes after that, with results going to out and complaints to err.
 * Handlers share nothing but the connection and the parsed options.
 */
#include "AdminCommands.h"

#include "CouponApi.h"
#include "MailApi.h"
#include "DecimalText.h"
#include "Rankings.h"
#include "RemoteConfig.h"
#include "SeasonCalendar.h"
#include "SeasonFinals.h"
#include "Users.h"
#include "platform/Clock.h"

#include <algorithm>
#include <map>

namespace chainly {

namespace {

// A command line taken apart. For "mail add-user --user 7 --unlimited" words holds "mail" and
// "add-user", values maps "user" to "7", and unlimited is true.
struct Options {
    std::vector<std::string> words;
    // Keyed by the option's name without its dashes. Names are not checked here, so an option no
    // handler looks up is kept and has no effect.
    std::map<std::string, std::string> values;
    bool unlimited { false };
};

// Splits the arguments in one pass, wherever options stand among the words. Returns false with
// error set when the last argument is an option still waiting for its value.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--unlimited") {
            // The one option that takes no value, so it has to be tested before the general "--"
            // case, which would swallow the next argument.
            o.unlimited = true;
        } else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Whatever follows is taken as the value, even if it begins with "--". An option given
            // twice keeps its last value.
            o.values[a.substr(2)] = args[++i];
        } else {
            o.words.push_back(a);
        }
    }
    return true;
}

// None means either that the option is absent or that its value was refused; only a refusal prints
// the range. A caller that requires the option treats both alike.
std::optional<std::int64_t> IntOption(const Options& o, const std::string& name, std::int64_t min, std::int64_t max, std::FILE* err)
{
    auto it = o.values.find(name);
    if (it == o.values.end())
        return std::nullopt;
    auto v = DecimalText::ParseInt(it->second, min, max);
    if (!v)
        std::fprintf(err, "--%s takes a whole number from %lld to %lld\n", name.c_str(), static_cast<long long>(min),
            static_cast<long long>(max));
    return v;
}

// The game shows a title as its characters stand between the answer's quotes, so a quote, a
// backslash or a control character would reach the player as an escape.
bool IsShowableTitle(const std::string& title)
{
    // Read as unsigned char, so bytes of 0x80 and above, as in UTF-8 text, pass. As a signed char
    // they would be negative and fall under the 0x20 test.
    for (unsigned char c : title)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
            return false;
    return true;
}

// Stores one mail, for a single account when personal is set and for everyone otherwise. All
// options are checked before the first write, so a refused command stores nothing.
int AddMail(SqlConnection& db, const Options& o, bool personal, std::FILE* out, std::FILE* err)
{
    const std::int64_t now = Clock::Get().UnixSeconds();
    MailApi::NewMail mail;
    auto title = o.values.find("title");
    auto coins = IntOption(o, "coins", 1, INT32_MAX, err);
    auto days = IntOption(o, "days", 1, 3650, err);
    // Half the 64-bit range leaves room for the longest --days, 3650 * 86400 = 315360000 seconds,
    // to be added without overflow.
    auto starts = IntOption(o, "starts", 0, INT64_MAX / 2, err);
    // Either --days or --unlimited has to be there, and the dereference of days further down
    // relies on that. The title's limit counts bytes, so non-ASCII characters use up more than one
    // each.
    if (title == o.values.end() || title->second.empty() || title->second.size() > 200 || !IsShowableTitle(title->second) || !coins
        || (!days && !o.unlimited)) {
        std::fprintf(err, "mail needs --title (1 to 200 bytes, no quotes, backslashes or control characters), --coins N and --days D or "
                          "--unlimited\n");
        return 2;
    }
    mail.title = title->second;
    // A double holds every whole number up to INT32_MAX exactly, so the conversion loses nothing.
    mail.rewardCount = static_cast<double>(*coins);
    mail.startsAt = starts.value_or(now);
    // With both given, --unlimited wins over --days. The term counts from the start, not from now:
    // --starts 1000 --days 2 expires at 1000 + 172800 = 173800.
    if (!o.unlimited)
        mail.expiresAt = mail.startsAt + *days * 86400;
    std::optional<std::int64_t> id;
    if (personal) {
        auto user = IntOption(o, "user", 1, Users::kMaxId, err);
        if (!user || !Users::Find(db, *user)) {
            std::fprintf(err, "mail add-user needs --user with an existing account id\n");
            return 2;
        }
        id = MailApi::AddPersonal(db, *user, mail);
    } else {
        id = MailApi::AddCommon(db, mail);
    }
    if (!id) {
        std::fprintf(err, "the mail could not be stored\n");
        return 1;
    }
    std::fprintf(out, "mail %lld added\n", static_cast<long long>(*id));
    return 0;
}

// Stores one coupon. Unlike a mail it may carry 0 coins, and leaving out --days or --uses leaves
// the expiry or the use limit unset.
int AddCoupon(SqlConnection& db, const Options& o, std::FILE* out, std::FILE* err)
{
    const std::int64_t now = Clock::Get().UnixSeconds();
    CouponApi::NewCoupon coupon;
    auto code = o.values.find("code");
    auto coins = IntOption(o, "coins", 0, INT32_MAX, err);
    // An empty result from Normalise is how an unusable code shows itself.
    if (code == o.values.end() || CouponApi::Normalise(code->second).empty() || !coins) {
        std::fprintf(err, "coupon add needs --code (1 to 32 letters, digits, - or _) and --coins N\n");
        return 2;
    }
    coupon.code = code->second;
    coupon.coins = *coins;
    coupon.startsAt = IntOption(o, "starts", 0, INT64_MAX / 2, err).value_or(now);
    if (auto days = IntOption(o, "days", 1, 3650, err))
        coupon.expiresAt = coupon.startsAt + *days * 86400;
    coupon.maxUses = IntOption(o, "uses", 1, INT32_MAX, err);
    auto id = CouponApi::Add(db, coupon, now);
    if (!id) {
        std::fprintf(err, "the coupon could not be stored (is the code taken?)\n");
        return 1;
    }
    std::fprintf(out, "coupon %s added (id %lld)\n", CouponApi::Normalise(coupon.code).c_str(), static_cast<long long>(*id));
    return 0;
}

// Key and value are plain words here, not options, so "config set KEY VALUE" has to come to
// exactly four words.
int Config(SqlConnection& db, const Options& o, std::FILE* out, std::FILE* err)
{
    if (o.words.size() == 2 && o.words[1] == "list") {
        auto config = RemoteConfig::Load(db);
        if (!config)
            return 1;
        for (const auto& key : RemoteConfig::Keys())
            std::fprintf(out, "%-22s %-10s %s%s\n", key.name, config->Get(key.name).c_str(), key.client ? "(game) " : "", key.meaning);
        return 0;
    }
    if (o.words.size() == 4 && o.words[1] == "set") {
        // Validated before storing, so a refused value leaves the setting as it was and its reason
        // is printed.
        if (auto problem = RemoteConfig::Validate(o.words[2], o.words[3])) {
            std::fprintf(err, "%s\n", problem->c_str());
            return 2;
        }
        if (!RemoteConfig::Set(db, o.words[2], o.words[3]))
            return 1;
        std::fprintf(out, "%s = %s\n", o.words[2].c_str(), o.words[3].c_str());
        return 0;
    }
    std::fprintf(err, "usage: config set KEY VALUE | config list\n");
    return 2;
}

int Ban(SqlConnection& db, const Options& o, bool banned, std::FILE* out, std::FILE* err)
{
    auto user = IntOption(o, "user", 1, Users::kMaxId, err);
    if (!user || !Users::SetBanned(db, *user, banned)) {
        std::fprintf(err, "%s needs --user with an existing account id\n", banned ? "ban" : "unban");
        return 2;
    }
    std::fprintf(out, "user %lld %s\n", static_cast<long long>(*user), banned ? "banned" : "unbanned");
    return 0;
}

// Prints the first rows of one board. Each branch that goes on to the query sets source, and the
// local boards also need a country that CountryCode did not turn into an empty text.
int Top(SqlConnection& db, const Options& o, std::FILE* out, std::FILE* err)
{
    auto it = o.values.find("board");
    const std::string board = it == o.values.end() ? "global" : it->second;
    auto c = o.values.find("country");
    const std::string country = c == o.values.end() ? "" : Users::CountryCode(c->second);
    const int count = static_cast<int>(IntOption(o, "count", 1, 1000, err).value_or(10));
    BoardSource source;
    bool block = false;
    if (board == "global") {
        source = Rankings::Global();
    } else if (board == "local" && !country.empty()) {
        source = Rankings::Local(country);
    } else if (board == "block") {
        source = Rankings::Block();
        block = true;
    } else if (board == "blocklocal" && !country.empty()) {
        source = Rankings::BlockLocal(country);
        block = true;
    } else if (board == "season") {
        auto config = RemoteConfig::Load(db);
        // The running season is worked out from the configured length, so settings that cannot be
        // read give no season either.
        auto season = config ? SeasonCalendar::Current(db, Clock::Get().UnixSeconds(), config->GetInt("SEASON_LENGTH")) : std::nullopt;
        if (!season)
            return 1;
        source = Rankings::SeasonBoard(season->id);
        std::fprintf(out, "season %lld, %lld s left\n", static_cast<long long>(season->id),
            static_cast<long long>(season->RemainTime(Clock::Get().UnixSeconds())));
    } else {
        std::fprintf(err, "--board takes global, local, season, block or blocklocal (local ones need --country CC)\n");
        return 2;
    }
    auto rows = Rankings::Top(db, source, count);
    if (!rows)
        return 1;
    for (const auto& r : *rows) {
        // Wrapping a single value in an SqlRow borrows its conversions to text and number. A block
        // row with primary 10 and secondary 3 prints as "2^10 x3".
        const std::string value = block ? "2^" + SqlRow { { r.primary } }.Text(0) + " x" + SqlRow { { r.secondary } }.Text(0)
                                        : DecimalText::Double(SqlRow { { r.primary } }.Real(0));
        std::fprintf(out, "%4lld  %-10lld  %-14s %-2s  %s\n", static_cast<long long>(r.rank), static_cast<long long>(r.userId),
            r.userName.c_str(), r.countryCode.c_str(), value.c_str());
    }
    return 0;
}

// Ends the running season at once, as its end time would: the next request starts the next season, and
// the one ended, with its scores, joins the hall of fame.
int EndSeason(SqlConnection& db, std::FILE* out, std::FILE* err)
{
    const std::int64_t now = Clock::Get().UnixSeconds();
    auto config = RemoteConfig::Load(db);
    // Opened before the season is read, so the read and the update below belong to one
    // transaction.
    SqlTransaction tx(db);
    auto season = config && tx.Started() ? SeasonCalendar::Current(db, now, config->GetInt("SEASON_LENGTH")) : std::nullopt;
    if (!season) {
        std::fprintf(err, "the running season could not be read\n");
        return 1;
    }
    // A season must last at least a second; one that began this very second ends with the next.
    const std::int64_t endsAt = std::max(now, season->startsAt + 1);
    // Its final ranks are kept once it has ended, unless reports may still arrive in its last second;
    // a running server's keeper would do it too, this way the command returns with them kept.
    if (!db.Run("UPDATE seasons SET ends_at = ? WHERE season_id = ? AND ends_at > ?", { endsAt, season->id, endsAt }).Ok() || !tx.Commit()
        || (endsAt <= now && !SeasonFinals::Keep(db, season->id))) {
        std::fprintf(err, "the season could not be ended\n");
        return 1;
    }
    std::fprintf(out, "season %lld ended\n", static_cast<long long>(season->id));
    return 0;
}

}

int AdminCommands::Run(Database& database, const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    Options o;
    std::string error;
    // Parsed before a connection is borrowed, so a malformed command line never touches the
    // database.
    if (!ParseOptions(args, o, error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    auto lease = database.Acquire();
    if (!lease)
        return 1;
    SqlConnection& db = *lease;
    const auto& w = o.words;
    // Word counts must match exactly, so a stray extra word ends at the unknown-command message.
    if (w.size() == 2 && w[0] == "mail" && w[1] == "add-common")
        return AddMail(db, o, false, out, err);
    if (w.size() == 2 && w[0] == "mail" && w[1] == "add-user")
        return AddMail(db, o, true, out, err);
    if (w.size() == 2 && w[0] == "coupon" && w[1] == "add")
        return AddCoupon(db, o, out, err);
    // Matched on the first word alone, because Config checks the rest and prints its own usage.
    if (!w.empty() && w[0] == "config")
        return Config(db, o, out, err);
    if (w.size() == 1 && (w[0] == "ban" || w[0] == "unban"))
        return Ban(db, o, w[0] == "ban", out, err);
    if (w.size() == 2 && w[0] == "season" && w[1] == "end")
        return EndSeason(db, out, err);
    if (w.size() == 1 && w[0] == "top")
        return Top(db, o, out, err);
    std::fprintf(err, "unknown command; see chainly-server --help\n");
    return 2;
}

}

/*
 * Keeps two kinds of mail: user_mail rows belong to one player and are claimed by stamping
 * claimed_at, while common_mail rows are shared and each claim is a row in common_mail_claims.
 * Count and Load build on the same two query tails, so they agree on which mails are live. The
 * claim handlers test the lifetime again in their own statements, since a mail may expire or be
 * claimed after it was listed.
 */
#include "MailApi.h"

#include "DecimalText.h"
#include "Router.h"

namespace chainly {

namespace {

// Binds user id, now, now. The start is inclusive and the end exclusive: a mail created at 100
// that expires at 200 is live from 100 through 199.
const char* const kLiveUserMail = "FROM user_mail WHERE user_id = ? AND claimed_at IS NULL AND created_at <= ? "
                                  "AND (expires_at IS NULL OR expires_at > ?)";
// Binds now, now, user id, which is not the order of the tail above. A claim hides the mail from
// its claimant only; the shared row stays for the others.
const char* const kLiveCommonMail = "FROM common_mail m WHERE m.starts_at <= ? AND (m.expires_at IS NULL OR m.expires_at > ?) "
                                    "AND NOT EXISTS (SELECT 1 FROM common_mail_claims c WHERE c.mail_id = m.mail_id AND c.user_id = ?)";

CompactJson::Value Entry(const SqlRow& row, const char* type, std::int64_t now)
{
    // row: mail_id, title, item_type, reward_count, expires_at
    CompactJson::Value e = CompactJson::Value::object();
    e["mailId"] = DecimalText::Int(row.Int(0));
    e["type"] = type;
    e["itemType"] = row.Text(2);
    e["rewardCount"] = DecimalText::Double(row.Real(3));
    e["title"] = row.Text(1);
    const bool unlimited = row.IsNull(4);
    e["unlimited"] = unlimited ? "1" : "0";
    // With expires_at 500 and now 440 this sends 60. An unlimited mail sends 0, so the flag above
    // is what tells it from one that has run out.
    e["time"] = DecimalText::Int(unlimited ? 0 : std::max<std::int64_t>(row.Int(4) - now, 0));
    return e;
}

// Reads columns by position: both claim statements must keep mail_id, title, item_type,
// reward_count in this order.
CompactJson::Value ClaimAnswer(const SqlRow& row)
{
    return { { "mailId", DecimalText::Int(row.Int(0)) }, { "itemType", row.Text(2) }, { "rewardCount", DecimalText::Double(row.Real(3)) },
        { "title", row.Text(1) } };
}

}

std::int64_t MailApi::Count(SqlConnection& db, std::int64_t userId, std::int64_t now)
{
    auto user = db.Run(std::string("SELECT COUNT(*) ") + kLiveUserMail, { userId, now, now });
    auto common = db.Run(std::string("SELECT COUNT(*) ") + kLiveCommonMail, { now, now, userId });
    std::int64_t n = 0;
    // A query that fails adds nothing, so the other kind of mail is still counted.
    if (user.Ok() && !user.Empty())
        n += user.rows[0].Int(0);
    if (common.Ok() && !common.Empty())
        n += common.rows[0].Int(0);
    return n;
}

std::optional<std::int64_t> MailApi::AddCommon(SqlConnection& db, const NewMail& mail)
{
    // A missing expiry is stored as NULL, which the live queries read as unlimited. A starts_at in
    // the future holds the mail back until that time.
    auto r = db.Run("INSERT INTO common_mail (title, item_type, reward_count, starts_at, expires_at) VALUES (?, ?, ?, ?, ?) RETURNING mail_id",
        { mail.title, mail.itemType, mail.rewardCount, mail.startsAt, mail.expiresAt ? SqlValue(*mail.expiresAt) : SqlNull() });
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

std::optional<std::int64_t> MailApi::AddPersonal(SqlConnection& db, std::int64_t userId, const NewMail& mail)
{
    // startsAt goes into created_at, which the live queries treat as the start, so a personal mail
    // can be scheduled too.
    auto r = db.Run("INSERT INTO user_mail (user_id, title, item_type, reward_count, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?) "
                    "RETURNING mail_id",
        { userId, mail.title, mail.itemType, mail.rewardCount, mail.startsAt, mail.expiresAt ? SqlValue(*mail.expiresAt) : SqlNull() });
    if (!r.Ok() || r.Empty())
        return std::nullopt;
    return r.rows[0].Int(0);
}

Reply MailApi::Load(ApiContext& c)
{
    const std::int64_t id = c.user->userId;
    auto user = c.db.Run(std::string("SELECT mail_id, title, item_type, reward_count, expires_at ") + kLiveUserMail
            + " ORDER BY mail_id DESC LIMIT 100",
        { id, c.now, c.now });
    // The limit applies to each kind separately, so the list holds at most 200 mails.
    auto common = c.db.Run(std::string("SELECT m.mail_id, m.title, m.item_type, m.reward_count, m.expires_at ") + kLiveCommonMail
            + " ORDER BY m.mail_id DESC LIMIT 100",
        { c.now, c.now, id });
    if (!user.Ok() || !common.Ok())
        return Reply::Failure();
    CompactJson::Value list = CompactJson::Value::array();
    // The two kinds come from separate tables whose ids may coincide; the type tells the game
    // which claim request fits a mail.
    for (const auto& row : user.rows)
        list.push_back(Entry(row, "user", c.now));
    for (const auto& row : common.rows)
        list.push_back(Entry(row, "common", c.now));
    Reply reply;
    reply.topLevel["listMailBox"] = std::move(list);
    return reply;
}

Reply MailApi::ClaimUser(ApiContext& c)
{
    auto mailId = c.params.Number("mailId", 1, INT64_MAX);
    if (!mailId)
        return Reply::WrongData();
    // One statement decides the claim, so two claims racing each other cannot both win.
    auto claimed = c.db.Run("UPDATE user_mail SET claimed_at = ? WHERE mail_id = ? AND user_id = ? AND claimed_at IS NULL "
                            "AND created_at <= ? AND (expires_at IS NULL OR expires_at > ?) "
                            "RETURNING mail_id, title, item_type, reward_count",
        { c.now, *mailId, c.user->userId, c.now, c.now });
    if (!claimed.Ok())
        return Reply::Failure();
    // An unknown id, another player's mail, one already claimed and one outside its lifetime all
    // end here with the same answer.
    if (claimed.Empty())
        return Reply::Status(ResultCode::RESULT_ERROR_NO_OP);
    Reply reply;
    reply.topLevel["userMail"] = ClaimAnswer(claimed.rows[0]);
    return reply;
}

Reply MailApi::ClaimCommon(ApiContext& c)
{
    auto mailId = c.params.Number("mailId", 1, INT64_MAX);
    if (!mailId)
        return Reply::WrongData();
    SqlTransaction tx(c.db);
    if (!tx.Started())
        return Reply::Failure();
    // This checks only that the mail exists and is live; whether the player already has it is left
    // to the insert below.
    auto mail = c.db.Run("SELECT mail_id, title, item_type, reward_count FROM common_mail WHERE mail_id = ? AND starts_at <= ? "
                         "AND (expires_at IS NULL OR expires_at > ?)",
        { *mailId, c.now, c.now });
    if (!mail.Ok())
        return Reply::Failure();
    if (mail.Empty())
        return Reply::Status(ResultCode::RESULT_ERROR_NO_OP);
    auto claim = c.db.Run("INSERT INTO common_mail_claims (mail_id, user_id, claimed_at) VALUES (?, ?, ?)", { *mailId, c.user->userId, c.now });
    // Relies on the table refusing a second row for the same mail and player. That refusal is the
    // normal answer to a repeated claim, not a failure.
    if (claim.status == SqlStatus::Constraint)
        return Reply::Status(ResultCode::RESULT_ERROR_NO_OP);
    // The reward is reported only once the commit has succeeded.
    if (!claim.Ok() || !tx.Commit())
        return Reply::Failure();
    Reply reply;
    reply.topLevel["commonMail"] = ClaimAnswer(mail.rows[0]);
    return reply;
}

void MailApi::Register(Router& router)
{
    // Despite their names, the two get paths claim a mail and change data; only the load path just
    // reads.
    router.Add("/User/loadUserMailBox/", Caller::Player, Load);
    router.Add("/User/getUserMailBox/", Caller::Player, ClaimUser);
    router.Add("/User/getCommonMailBox/", Caller::Player, ClaimCommon);
}

}

/*
 * Turns two kinds of server answer, a mailbox entry and the reply to a claim, into MailBox values,
 * and works out how many whole coins a mail pays.
 */
#include "online/MailBox.h"

#include "net/NetworkHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chainly {

MailBox MailBox::FromEntry(const ServerAnswer::Json& entry)
{
    MailBox mail;
    mail.mailId = ServerAnswer::Int(entry, "mailId");
    mail.mailType = ServerAnswer::Text(entry, "type");
    mail.type = ServerAnswer::Text(entry, "itemType");
    mail.rewardCount = ServerAnswer::Double(entry, "rewardCount");
    mail.title = NetworkHelper::UnicodeToString(ServerAnswer::Text(entry, "title"));
    mail.isUnLimited = ServerAnswer::Int(entry, "unlimited") != 0;
    mail.time = ServerAnswer::Long(entry, "time");
    return mail;
}

// mailType, isUnLimited and time keep their defaults here, so IsExpired() is true for this mail
// and IsSame() matches no "common" or "user" mail.
MailBox MailBox::FromClaim(const ServerAnswer::Json& answer)
{
    MailBox mail;
    mail.mailId = ServerAnswer::Int(answer, "mailId");
    mail.rewardCount = ServerAnswer::Double(answer, "rewardCount");
    mail.type = ServerAnswer::Text(answer, "itemType");
    mail.title = NetworkHelper::UnicodeToString(ServerAnswer::Text(answer, "title"));
    return mail;
}

int MailBox::RewardCoins() const
{
    // The negated test also turns NaN into 0.
    if (type != "Coin" || !(rewardCount > 0))
        return 0;
    // A server amount beyond an int must not wrap into a debt.
    constexpr double MAX { static_cast<double>(std::numeric_limits<int>::max()) };
    // 3.9 pays 3, and 5e9 pays 2147483647.
    return static_cast<int>(std::trunc(std::min(rewardCount, MAX)));
}

}

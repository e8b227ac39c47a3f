#pragma once

#include "ApiContext.h"

#include <optional>
#include <string>

namespace chainly {

class Router;

// The mailbox: mails to one player ("user") and mails to everybody ("common"). A mail carries a
// reward and either a lifetime or none (unlimited); each can be claimed once per player, and
// only while it lives. Common mails reach every account, also those made after the mail.
class MailApi {
public:
    static void Register(Router& router);

    // Claimable mails of the player: the game's unread indicator.
    static std::int64_t Count(SqlConnection& db, std::int64_t userId, std::int64_t now);

    struct NewMail {
        std::string title;
        std::string itemType { "Coin" };
        double rewardCount { 0 };
        std::int64_t startsAt { 0 };
        std::optional<std::int64_t> expiresAt; // none: unlimited
    };
    static std::optional<std::int64_t> AddCommon(SqlConnection& db, const NewMail& mail);
    static std::optional<std::int64_t> AddPersonal(SqlConnection& db, std::int64_t userId, const NewMail& mail);

    static Reply Load(ApiContext& c);
    static Reply ClaimUser(ApiContext& c);
    static Reply ClaimCommon(ApiContext& c);
};

}

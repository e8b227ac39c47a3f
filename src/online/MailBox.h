#pragma once

#include "net/ServerAnswer.h"

#include <cstdint>
#include <string>

namespace chainly {

// One mail of the mailbox as the screen keeps it: what it pays and how long it still lives.
struct MailBox {
    int mailId { 0 };
    // "common" or "user": which claim call takes it.
    std::string mailType;
    // The reward's kind; only "Coin" pays.
    std::string type;
    double rewardCount { 0 };
    // Already decoded.
    std::string title;
    bool isUnLimited { false };
    // Seconds left; 0 or less: gone.
    std::int64_t time { 0 };

    // An element of the loaded "listMailBox".
    static MailBox FromEntry(const ServerAnswer::Json& entry);
    // A claim's answer ("userMail" or "commonMail"): no kind, no lifetime.
    static MailBox FromClaim(const ServerAnswer::Json& mail);

    // The same mail of the same kind: ids are counted per kind.
    bool IsSame(const MailBox& other) const { return mailId == other.mailId && mailType == other.mailType; }
    bool IsExpired() const { return !isUnLimited && time <= 0; }
    // The whole coins the mail pays: 0 for any kind but "Coin", the amount truncated and kept in an int.
    int RewardCoins() const;
};

}

#pragma once

#include "net/ServerAnswer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace chainly {

class AccountSync;
class Localization;
class PopupController;
class Wallet;

// The coupon panel's send and what the player sees of its answer: the busy indicator while it is on
// its way; for a code the server took, the reward popup (which credits the coins through the wallet)
// and, once it closes, the coin log; for a refused one the localised reason.
class CouponEntry {
public:
    CouponEntry(AccountSync& account, const Wallet& wallet, PopupController& popups, const Localization& localization);
    ~CouponEntry();
    CouponEntry(const CouponEntry&) = delete;
    CouponEntry& operator=(const CouponEntry&) = delete;

    // clearInput runs when the server took the code; actionGetCouponCoin after the reward popup
    // closed (the opener refreshes its counters). A send while one is on its way is ignored.
    void SendCoupon(const std::string& couponCode, std::function<void()> clearInput, std::function<void()> actionGetCouponCoin);
    bool IsSending() const { return m_sending; }

    // The term of the message a result other than success shows.
    static const char* ResultTerm(int status);
    // A count of the answer's data: a JSON number truncated, or a text of digits; 0 otherwise.
    static std::int64_t Count(const ServerAnswer::Json& data, const char* key);

private:
    void OnAnswer(int status, const std::optional<ServerAnswer::Json>& data, const std::function<void()>& clearInput,
        std::function<void()> actionGetCouponCoin);

    AccountSync& m_account;
    const Wallet& m_wallet;
    PopupController& m_popups;
    const Localization& m_localization;
    bool m_sending { false };
    std::shared_ptr<const bool> m_alive { std::make_shared<const bool>(true) };
};

}

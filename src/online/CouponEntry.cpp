/*
 * Sends a typed coupon code and leads the player through the answer: a message for a refusal, a
 * reward popup for coins, then a log of the balance before and after. SendCoupon lets one request
 * run at a time and shows the indicator meanwhile; OnAnswer handles the result once both are
 * reset. The callbacks check m_alive first, since the screen may close before the answer or the
 * popup's end.
 */
#include "online/CouponEntry.h"

#include "envelope/ResultCode.h"
#include "online/AccountSync.h"
#include "rewards/Wallet.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"

#include <cmath>
#include <limits>
#include <utility>

namespace chainly {

CouponEntry::CouponEntry(AccountSync& account, const Wallet& wallet, PopupController& popups, const Localization& localization)
    : m_account(account)
    , m_wallet(wallet)
    , m_popups(popups)
    , m_localization(localization)
{
}

CouponEntry::~CouponEntry()
{
    // The answer will find no one to hide the indicator for it.
    if (m_sending)
        m_popups.ShowIndicator(false);
}

// Gives the localization key of the message; any status without a case of its own shares the
// general "10001".
const char* CouponEntry::ResultTerm(int status)
{
    switch (status) {
    case ResultCode::RESULT_ERROR_NETWORK:
        return "10002";
    case ResultCode::RESULT_ERROR_USED_COUPON:
        return "10007";
    case ResultCode::RESULT_ERROR_WARN_COUPON:
        return "10008";
    case ResultCode::RESULT_ERROR_EXPIRED_COUPON:
        return "10009";
    case ResultCode::RESULT_ERROR_DUPLICATEUSE_COUPON:
        return "10010";
    default:
        return "10001";
    }
}

// Takes a JSON number or a string of digits: 12.7 gives 12, "12" gives 12, and an absent field
// gives 0.
std::int64_t CouponEntry::Count(const ServerAnswer::Json& data, const char* key)
{
    if (auto number = ServerAnswer::Number(data, key)) {
        // Beyond 2^53 a double holds no exact count; such a value is no count the server sends.
        constexpr double LIMIT { 9007199254740992.0 };
        return std::isfinite(*number) && std::fabs(*number) < LIMIT ? static_cast<std::int64_t>(std::trunc(*number)) : 0;
    }
    return ServerAnswer::Long(data, key);
}

void CouponEntry::SendCoupon(const std::string& couponCode, std::function<void()> clearInput, std::function<void()> actionGetCouponCoin)
{
    // A second press while a code is under way is dropped together with its callbacks.
    if (m_sending)
        return;
    m_sending = true;
    m_popups.ShowIndicator(true);
    m_account.SendCouponCode(couponCode,
        [this, alive = std::weak_ptr<const bool>(m_alive), clearInput = std::move(clearInput), actionGetCouponCoin = std::move(actionGetCouponCoin)](
            int status, std::optional<ServerAnswer::Json> data) mutable {
            if (!alive.lock())
                return;
            // Reset before OnAnswer, so a callback run from there can already send the next code.
            m_sending = false;
            m_popups.ShowIndicator(false);
            OnAnswer(status, data, clearInput, std::move(actionGetCouponCoin));
        });
}

void CouponEntry::OnAnswer(int status, const std::optional<ServerAnswer::Json>& data, const std::function<void()>& clearInput,
    std::function<void()> actionGetCouponCoin)
{
    if (status != ResultCode::RESULT_OK) {
        m_popups.ShowPopupMessage(m_localization.Term(ResultTerm(status)), nullptr);
        return;
    }
    // Only an accepted code is cleared; a refused one stays in the field to be corrected.
    if (clearInput)
        clearInput();
    // Without "Coin" there is no popup and no log, and actionGetCouponCoin does not run.
    if (!data || !data->is_object() || !data->contains("Coin"))
        return;
    const std::int64_t coins = Count(*data, "Coin");
    const std::int64_t couponId = Count(*data, "couponId");
    // More than a wallet holds is no reward the server means; the popup then shows and credits none.
    const int reward = coins > 0 && coins <= std::numeric_limits<int>::max() ? static_cast<int>(coins) : 0;
    // Read before the popup opens, so the log can set it against the balance found when the popup
    // calls back.
    const int before = m_wallet.Coins();
    m_popups.ShowPopupGetReward(reward,
        [this, alive = std::weak_ptr<const bool>(m_alive), couponId, before, actionGetCouponCoin = std::move(actionGetCouponCoin)] {
            if (!alive.lock())
                return;
            m_account.SetCouponCoinLog(std::to_string(couponId), before, m_wallet.Coins());
            if (actionGetCouponCoin)
                actionGetCouponCoin();
        });
}

}

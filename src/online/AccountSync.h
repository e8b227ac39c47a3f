#pragma once

#include "data/LoginType.h"
#include "engine/Signal.h"
#include "net/NetworkHelper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace chainly {

class ConfigManager;
class GameData;
class LoginData;
class LumioSettings;
class UserDataSync;

// The player's account on the game server: the sign-in with what its answer brings to the record
// (season results, mail count, the coupon panel, the progress), and the profile's small calls.
// An answer only lands while the record is as it was when the call went out: one that comes after
// the player has moved on, or that is not a whole answer, counts as a failed sign-in.
class AccountSync {
public:
    // What the sign-in tells the server about the app.
    struct Settings {
        std::string bundleId { "com.chainly.game" };
        std::string appVersion { "0.1.0" };
        // The build's settings with the review's cipher key; without them no review is sent.
        const LumioSettings* cipher { nullptr };
    };
    // The preference that keeps the device's own id for the guest sign-in.
    static constexpr const char* DEVICE_ID_KEY { "DeviceUniqueIdentifier" };
    // After a call refused for its session, the next renewal waits at least this long (seconds).
    static constexpr std::int64_t SESSION_RENEW_BACKOFF { 60 };

    AccountSync(GameData& data, LoginData& login, NetworkHelper& network, UserDataSync& sync, const ConfigManager& config);
    AccountSync(const AccountSync&) = delete;
    AccountSync& operator=(const AccountSync&) = delete;

    // Signs in with the identity; returnValue runs once whatever the outcome, not waiting for the upload
    // a recovery sign-in starts.
    void LoginUser(LoginType type, const std::string& loginId, std::function<void()> returnValue);
    // The start-up sign-in: the first linked identity (Google, Apple, Facebook), else the device as a guest.
    void SignIn(std::function<void()> returnValue);
    // A fresh session token for the account the device holds, after the server refused one. Only the
    // token is taken from the answer, never the progress; one at a time, SESSION_RENEW_BACKOFF apart.
    void RenewSession();

    // The profile's and the settings' calls, with the account and the device's values.
    void GetMyInfo(std::function<void(std::optional<ServerAnswer::Json>)> returnValue);
    void SetNickName(const std::string& nickName, NetworkHelper::StatusHandler returnValue);
    void SetAvatarIndex(int index, NetworkHelper::StatusHandler returnValue);
    void SetLogout(LoginType type, NetworkHelper::StatusHandler returnValue);
    void DeleteAccount(NetworkHelper::StatusHandler returnValue);

    // The settings screen's coupon panel: the code as typed, with the device's id.
    void SendCouponCode(const std::string& couponCode, NetworkHelper::CouponHandler returnValue);
    void SetCouponCoinLog(const std::string& couponId, int before, int after);
    // The support form's feedback, enciphered with the build's review key. Without a key that works
    // nothing is sent, as the text must never go out in clear; false then.
    bool SendReview(int star, const std::string& review);

    // The device's id: the platform's identifier lower-cased without "-"; made once and kept.
    std::string DeviceId() const;
    // UniqueId "1", userId "-1", no SupportId: progress made without an account, uploaded at the next sign-in.
    void WriteNoAccount();
    bool HoldsNoAccount() const;

    // The server's progress replaced the device's: the screens read the record again.
    Signal<> recordRestored;
    // The user data of a sign-in that went through: the update notice reads it (UpdateNotice).
    Signal<const ServerAnswer::Json&> checkUpdata;

    Settings settings;

private:
    // What the player's progress is now, to tell whether an answer still applies to it.
    std::string RecordState() const;
    std::pair<LoginType, std::string> Identity() const;
    NetworkHelper::LoginValues LoginValuesFor(const std::string& loginId) const;
    void ApplyLogin(const NetworkHelper::LoginAnswer& answer);
    void StartRecovery(const ServerAnswer::Json& userData);

    GameData& m_data;
    LoginData& m_login;
    NetworkHelper& m_network;
    UserDataSync& m_sync;
    const ConfigManager& m_config;
    // A newer sign-in makes the answers of the older ones late.
    int m_signIn { 0 };
    bool m_renewing { false };
    std::int64_t m_nextRenewal { 0 };
    ScopedConnection m_sessionRefused;
    std::shared_ptr<const bool> m_alive { std::make_shared<const bool>(true) };
};

}

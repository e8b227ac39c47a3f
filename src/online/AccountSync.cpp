/*
 * Signs the player in to the game server, keeps the session token fresh and decides whether the
 * server's progress or the device's survives. LoginUser sends the identity and, if the answer is
 * still current, ApplyLogin either takes over the server's record or hands over to StartRecovery,
 * which uploads progress made without an account. RenewSession runs beside this and touches only
 * the token. Late answers are recognised by the m_signIn counter and by RecordState snapshots
 * taken when the call goes out, and m_alive tells a callback whether this object still exists. The
 * remaining methods add account and device values to single network calls.
 */
#include "online/AccountSync.h"

#include "ads/ConfigManager.h"
#include "data/GameClock.h"
#include "data/GameData.h"
#include "data/LmCipher.h"
#include "data/LoginData.h"
#include "envelope/CompactJson.h"
#include "online/UserDataSync.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"

#include <cctype>
#include <utility>

namespace chainly {

namespace {

    // The platform's identifier as the server knows a device: lower case, no dashes.
    std::string Normalised(std::string id)
    {
        // "AB-12" becomes "ab12". The cast to unsigned char is needed because tolower is undefined
        // for negative char values.
        std::string out;
        for (char c : id) {
            if (c != '-')
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    }

    // Empty when no random source is installed; DeviceId then stores nothing, so a later call can
    // try again.
    std::string NewDeviceId()
    {
        if (!Random::IsInstalled())
            return {};
        static constexpr char HEX[] = "0123456789abcdef";
        std::string id;
        // 32 hexadecimal digits are as long as a UUID with its dashes removed.
        for (int i = 0; i < 32; ++i)
            id += HEX[Random::Get().Range(0, 16)];
        return id;
    }

}

AccountSync::AccountSync(GameData& data, LoginData& login, NetworkHelper& network, UserDataSync& sync, const ConfigManager& config)
    : m_data(data)
    , m_login(login)
    , m_network(network)
    , m_sync(sync)
    , m_config(config)
{
    m_sessionRefused = m_network.sessionRefused.Connect([this] { RenewSession(); });
}

// Although const, the first call writes a preference: the id has to be the same in the next run,
// or the guest would look like a new device.
std::string AccountSync::DeviceId() const
{
    if (!Preferences::IsInstalled())
        return {};
    Preferences& prefs = Preferences::Get();
    std::string id = Normalised(prefs.GetString(DEVICE_ID_KEY, ""));
    if (id.empty()) {
        id = NewDeviceId();
        if (id.empty())
            return id;
        prefs.SetString(DEVICE_ID_KEY, id);
        prefs.Save();
    }
    return id;
}

// Only the identity and the token are reset here; the progress itself stays in the record.
// HoldsNoAccount tests both markers, so "1" and "-1" have to be written together.
void AccountSync::WriteNoAccount()
{
    m_data.SetUniqueId("1");
    m_login.SetUserId("-1");
    m_data.SetSupportId("");
    m_network.SetSessionToken({});
}

bool AccountSync::HoldsNoAccount() const { return m_data.UniqueId() == "1" && m_login.userId() == "-1"; }

// A text snapshot compared for equality before and after a call. The account argument is left
// empty because both ids already stand at the front.
std::string AccountSync::RecordState() const
{
    return m_login.userId() + "\n" + m_data.UniqueId() + "\n" + CompactJson::Print(NetworkHelper::UserDataAllParams({}, m_sync.UserDataAllValues()))
        + "\n" + CompactJson::Print(m_data.PrePuzzleData());
}

// Sign-in ---------------------------------------------------------------------------------

std::pair<LoginType, std::string> AccountSync::Identity() const
{
    // An empty id counts as not linked, so a player with both an Apple and a Facebook id signs in
    // with Apple.
    if (!m_login.GoogleId().empty())
        return { LoginType::Google, m_login.GoogleId() };
    if (!m_login.AppleId().empty())
        return { LoginType::Apple, m_login.AppleId() };
    if (!m_login.FacebookId().empty())
        return { LoginType::Facebook, m_login.FacebookId() };
    return { LoginType::Guest, DeviceId() };
}

NetworkHelper::LoginValues AccountSync::LoginValuesFor(const std::string& loginId) const
{
    return { loginId, DeviceId(), settings.bundleId, settings.appVersion, m_data.PushToken(), m_sync.CountryCode() };
}

void AccountSync::SignIn(std::function<void()> returnValue)
{
    auto [type, loginId] = Identity();
    LoginUser(type, loginId, std::move(returnValue));
}

// Leaves m_signIn unchanged, so a renewal never makes the answer of a full sign-in under way look
// late.
void AccountSync::RenewSession()
{
    if (m_renewing || !m_login.HasAccount())
        return;
    // A server that keeps refusing (a secret changed under it, a clock far off) gets one sign-in a
    // window, not one per refused call.
    const std::int64_t now = GameClock::NowTime();
    if (now < m_nextRenewal)
        return;
    m_renewing = true;
    // The window runs from the start of the attempt and also follows a successful one: after a
    // renewal at 1000, a refusal at 1059 is ignored and one at 1060 may start the next.
    m_nextRenewal = now + SESSION_RENEW_BACKOFF;
    auto [type, loginId] = Identity();
    // The sign-in number and the user id are captured as they are at sending, to be compared with
    // the members when the answer comes.
    m_network.LoginUser(type, LoginValuesFor(loginId),
        [this, alive = std::weak_ptr<const bool>(m_alive), signIn = m_signIn, userId = m_login.userId()](
            std::optional<NetworkHelper::LoginAnswer> answer) {
            // m_alive goes with this object, so a failed lock means that no member may be touched
            // any more.
            if (!alive.lock())
                return;
            // Cleared ahead of the checks below, since an early return with the flag still set
            // would block every later renewal.
            m_renewing = false;
            // A full sign-in since, or an account given up, owns the token now.
            if (signIn != m_signIn || m_login.userId() != userId)
                return;
            // The user id has to match as well, or the device would send its own record under
            // another account's token.
            if (!answer || answer->sessionToken.empty() || ServerAnswer::Text(answer->userData, "userId") != userId) {
                Log::Error("Session renewal failed");
                return;
            }
            m_network.SetSessionToken(answer->sessionToken);
        });
}

void AccountSync::LoginUser(LoginType type, const std::string& loginId, std::function<void()> returnValue)
{
    // Each sign-in takes the next number. If sign-in 2 starts while 1 is waiting, the answer to 1
    // finds m_signIn at 2 and is dropped.
    const int signIn = ++m_signIn;
    m_network.LoginUser(type, LoginValuesFor(loginId),
        [this, alive = std::weak_ptr<const bool>(m_alive), signIn, before = RecordState(), returnValue = std::move(returnValue)](
            std::optional<NetworkHelper::LoginAnswer> answer) {
            if (!alive.lock())
                return;
            // An overtaken answer does not even write the no-account markers, as the record now
            // belongs to the newer sign-in.
            if (signIn != m_signIn) {
                Log::Error("Sign-in answer overtaken by a newer sign-in; dropped");
            } else if (!answer || !UserDataSync::IsRestorable(answer->userData)) {
                WriteNoAccount();
            } else if (RecordState() != before) {
                // The player played on while the answer was on its way: this run stays offline.
                Log::Error("Sign-in answer came after the record changed; dropped");
                WriteNoAccount();
            } else {
                ApplyLogin(*answer);
            }
            // Reached from all four branches, so a caller waiting on the sign-in also goes on
            // after a failed or dropped one.
            if (returnValue)
                returnValue();
        });
}

void AccountSync::ApplyLogin(const NetworkHelper::LoginAnswer& answer)
{
    const ServerAnswer::Json& userData = answer.userData;
    // Before the recovery upload below, which needs it already.
    m_network.SetSessionToken(answer.sessionToken);
    m_data.listSeasonUserData = answer.seasonData;
    if (answer.mailCount)
        m_data.SetMailCount(*answer.mailCount);

    // With record "7" and server "9" the server's copy is taken. A record without an account also
    // differs, but is left alone here and goes to recovery below.
    if (m_data.UniqueId() != ServerAnswer::Text(userData, "uniqueId") && !HoldsNoAccount()) {
        // A fresh install or another account's progress: the server's copy replaces the device's.
        m_sync.SetUserData(userData);
        recordRestored.Emit();
    }
    // On the drag count the record now holds, so a restored player finds the panel in this run.
    if (m_config.AllowsCouponPanel(m_data.TotalDragCount()))
        m_data.IsEnabledCouponPanel = true;
    // Compared anew, as the restore above may have changed the record. The ids still differ for
    // progress made without an account; its update notice then waits for the upload's answer.
    if (m_data.UniqueId() != ServerAnswer::Text(userData, "uniqueId")) {
        StartRecovery(userData);
        return;
    }
    checkUpdata.Emit(userData);
}

// Progress made without an account stays: it goes up whole, and the server's answer to it comes back.
void AccountSync::StartRecovery(const ServerAnswer::Json& userData)
{
    // The ids are written before the snapshot in the capture below is taken; written later, they
    // would themselves count as a change and void the answer.
    m_login.SetUserId(ServerAnswer::Text(userData, "userId"));
    m_data.SetUserName(ServerAnswer::Text(userData, "userName"));
    m_data.SetSupportId(ServerAnswer::Text(userData, "supportId"));
    m_data.SetUniqueId(ServerAnswer::Text(userData, "uniqueId"));
    // The user data is copied into notice because the reference belongs to the sign-in answer,
    // which need not live until the upload is answered.
    m_sync.SetUserDataAll([this, alive = std::weak_ptr<const bool>(m_alive), signIn = m_signIn, uploaded = RecordState(), notice = userData](
                              int status, std::optional<ServerAnswer::Json> answer) {
        // After a newer sign-in this answer leaves the record untouched, unlike a failed upload,
        // which goes back to the no-account markers.
        if (!alive.lock() || signIn != m_signIn)
            return;
        // What the player did after the upload is not in its answer: that answer would take it back.
        if (status != NetworkHelper::RESULT_OK || !answer || !UserDataSync::IsRestorable(*answer) || RecordState() != uploaded) {
            WriteNoAccount();
            return;
        }
        m_sync.SetUserData(*answer);
        recordRestored.Emit();
        checkUpdata.Emit(notice);
    });
}

// The profile's and the settings' calls ---------------------------------------------------

void AccountSync::GetMyInfo(std::function<void(std::optional<ServerAnswer::Json>)> returnValue)
{
    m_network.GetMyInfo(m_sync.Account(), m_data.BestScoreRecord(), m_sync.CountryCode(), std::move(returnValue));
}

void AccountSync::SetNickName(const std::string& nickName, NetworkHelper::StatusHandler returnValue)
{
    m_network.SetNickName(m_sync.Account(), nickName, std::move(returnValue));
}

void AccountSync::SetAvatarIndex(int index, NetworkHelper::StatusHandler returnValue)
{
    m_network.SetAvatarIndex(m_sync.Account(), index, std::move(returnValue));
}

void AccountSync::SetLogout(LoginType type, NetworkHelper::StatusHandler returnValue)
{
    m_network.SetLogout(m_sync.Account(), type, std::move(returnValue));
}

void AccountSync::DeleteAccount(NetworkHelper::StatusHandler returnValue)
{
    m_network.DeleteAccount(m_sync.Account(), DeviceId(), m_sync.CountryCode(), std::move(returnValue));
}

// Coupons and the review -------------------------------------------------------------------

void AccountSync::SendCouponCode(const std::string& couponCode, NetworkHelper::CouponHandler returnValue)
{
    m_network.SendCouponCode(m_sync.Account(), DeviceId(), couponCode, std::move(returnValue));
}

void AccountSync::SetCouponCoinLog(const std::string& couponId, int before, int after)
{
    m_network.SetCouponCoinLog(m_sync.Account(), couponId, before, after);
}

bool AccountSync::SendReview(int star, const std::string& review)
{
    // Both a missing settings pointer and a failed encryption end as an empty optional, so one
    // check below covers them.
    std::optional<std::string> cipher = settings.cipher ? LmCipher::EncryptAES(review, *settings.cipher) : std::nullopt;
    if (!cipher) {
        Log::Error("The review is not sent: no cipher key");
        return false;
    }
    m_network.SendReview(m_sync.Account(), star, *cipher, { m_data.UserName(), settings.appVersion, m_sync.CountryCode() });
    // True means that the review was handed to the network, not that the server has accepted it.
    return true;
}

}

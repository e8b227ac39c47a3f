#include "online/UserDataSync.h"

#include "data/GameData.h"
#include "data/LoginData.h"
#include "platform/Device.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chainly {

UserDataSync::UserDataSync(GameData& data, NetworkHelper& network, const LoginData& login)
    : m_data(data)
    , m_network(network)
    , m_login(login)
{
    m_connections.emplace_back(m_data.userDataChanged.Connect([this](std::string_view key, std::string_view text) { SetUserData(key, text); }));
    m_connections.emplace_back(m_data.coinDataChanged.Connect([this] { SetUserCoinData(); }));
    m_connections.emplace_back(m_data.numberCountChanged.Connect([this](std::string_view key, std::string_view text) { SetNumberCount(key, text); }));
}

NetworkHelper::Account UserDataSync::Account() const
{
    return { m_login.userId(), m_login.HasAccount() };
}

// Reports ---------------------------------------------------------------------------------

void UserDataSync::SetUserData(std::string_view key, std::string_view data)
{
    m_network.SetUserData(Account(), key, data, [this](int mailCount) { m_data.SetMailCount(mailCount); });
}

void UserDataSync::SetUserCoinData()
{
    NetworkHelper::CoinValues coins { m_data.CoinCount(), m_data.GetCoin(), m_data.UseCoin() };
    m_network.SetUserCoinData(Account(), coins, [this](int mailCount) { m_data.SetMailCount(mailCount); });
}

void UserDataSync::SetNumberCount(std::string_view key, std::string_view data) { m_network.SetNumberCount(Account(), key, data); }

// The end-of-move upload ------------------------------------------------------------------

NetworkHelper::EndBlockValues UserDataSync::EndBlockValues() const
{
    return { m_data.DragCount(), m_data.TotalDragCount(), m_data.BestPowerRecord(), m_data.BestScoreRecord(), m_data.CurrentScore(),
        m_data.CurrentBestPower(), m_data.NextStartPower(), m_data.PuzzleData() };
}

void UserDataSync::SetUserDataEndBlock(std::function<void(int)> returnValue)
{
    m_network.SetUserDataEndBlock(Account(), EndBlockValues(), std::move(returnValue));
}

void UserDataSync::SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue)
{
    bool now = std::exchange(m_data.isSaveData, false);
    m_network.SetUserDataEndBlockLateUpdate(Account(), EndBlockValues(), now, std::move(returnValue));
}

// The season reports ----------------------------------------------------------------------

std::string UserDataSync::CountryCode() const
{
    if (m_data.countryCode)
        return m_data.countryCode();
    return Device::IsInstalled() ? Device::Get().CountryCode() : std::string();
}

NetworkHelper::ProfileValues UserDataSync::ProfileValues() const
{
    return { m_data.UserAvatarIndex(), m_data.UserName(), CountryCode(), std::max(m_data.BestScoreRecord(), m_data.CurrentScore()),
        std::max(m_data.BestPowerRecord(), m_data.CurrentBestPower()), m_data.GetNumTypeCount(NetworkHelper::MAX_POWER_NUMBER_TYPE) };
}

void UserDataSync::ApplySeason(const NetworkHelper::SeasonAnswer& season)
{
    m_data.listSeasonUserData = season.results;
    if (season.isNewSeason) {
        m_data.SetSeasonScore(0);
        showPopupNewSeason.Emit(season.remainTime);
        return;
    }
    // The device may have missed reports the server counted (another device, a reinstall).
    if (season.score && std::isfinite(*season.score) && *season.score > m_data.seasonScore())
        m_data.SetSeasonScore(*season.score);
}

void UserDataSync::SetLeaderboardSeason(double getScore, std::function<void(int)> returnValue)
{
    m_network.SetLeaderboardSeason(Account(), getScore,
        [this, returnValue = std::move(returnValue)](int status, std::optional<NetworkHelper::SeasonAnswer> season) {
            if (season)
                ApplySeason(*season);
            if (returnValue)
                returnValue(status);
        });
}

void UserDataSync::SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue)
{
    m_network.SetLeaderboardSeasonLateUpdate(Account(), getScore, ProfileValues(),
        [this, returnValue = std::move(returnValue)](int status, std::optional<NetworkHelper::SeasonAnswer> season) {
            if (season)
                ApplySeason(*season);
            if (returnValue)
                returnValue(status);
        });
}

}

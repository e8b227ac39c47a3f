/*
 * Carries the player's record between the device and the server, in both directions. Changes
 * signalled by GameData go out as single reports; the move, season and full uploads gather their
 * values from GameData when they are called. Coming back, mail counts and season answers are
 * written into GameData, and a whole server record can replace the device's own. That restore
 * checks every field before it writes the first one, then sends each to its setter or to the store
 * its RecordField names.
 */
#include "online/UserDataSync.h"

#include "data/GameData.h"
#include "data/CustomStore.h"
#include "data/LoginData.h"
#include "data/NumberText.h"
#include "data/StoreJson.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "record/RecordKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chainly {

UserDataSync::UserDataSync(GameData& data, NetworkHelper& network, LoginData& login)
    : m_data(data)
    , m_network(network)
    , m_login(login)
{
    // The handlers capture this, so the connections are held in m_connections and belong to this
    // object.
    m_connections.emplace_back(m_data.userDataChanged.Connect([this](std::string_view key, std::string_view text) { SetUserData(key, text); }));
    m_connections.emplace_back(m_data.coinDataChanged.Connect([this] { SetUserCoinData(); }));
    m_connections.emplace_back(m_data.numberCountChanged.Connect([this](std::string_view key, std::string_view text) { SetNumberCount(key, text); }));
}

NetworkHelper::Account UserDataSync::Account() const
{
    // Built afresh for each call, so a user id set by a restore is already in the next report.
    return { m_login.userId(), m_login.HasAccount() };
}

// Reports ---------------------------------------------------------------------------------

void UserDataSync::SetUserData(std::string_view key, std::string_view data)
{
    // The answer to a report brings the mail count, which goes straight into GameData.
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
    // The values are matched by position, so their order must follow the fields of EndBlockValues.
    return { m_data.DragCount(), m_data.TotalDragCount(), m_data.BestPowerRecord(), m_data.BestScoreRecord(), m_data.CurrentScore(),
        m_data.CurrentBestPower(), m_data.NextStartPower(), m_data.PuzzleData() };
}

void UserDataSync::SetUserDataEndBlock(std::function<void(int)> returnValue)
{
    m_network.SetUserDataEndBlock(Account(), EndBlockValues(), std::move(returnValue));
}

void UserDataSync::SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue)
{
    // Reads the flag and clears it in one step, so one request to save marks one upload only; the
    // next goes out with false unless the flag is set again.
    bool now = std::exchange(m_data.isSaveData, false);
    m_network.SetUserDataEndBlockLateUpdate(Account(), EndBlockValues(), now, std::move(returnValue));
}

// The season reports ----------------------------------------------------------------------

std::string UserDataSync::CountryCode() const
{
    // The function set on GameData goes first, then the device. With neither, the code is empty.
    if (m_data.countryCode)
        return m_data.countryCode();
    return Device::IsInstalled() ? Device::Get().CountryCode() : std::string();
}

NetworkHelper::ProfileValues UserDataSync::ProfileValues() const
{
    // The game in progress may be ahead of the stored records, so the higher value is sent: a best
    // of 500 with a current score of 620 reports 620. The order follows the fields of
    // ProfileValues.
    return { m_data.UserAvatarIndex(), m_data.UserName(), CountryCode(), std::max(m_data.BestScoreRecord(), m_data.CurrentScore()),
        std::max(m_data.BestPowerRecord(), m_data.CurrentBestPower()), m_data.GetNumTypeCount(NetworkHelper::MAX_POWER_NUMBER_TYPE) };
}

void UserDataSync::ApplySeason(const NetworkHelper::SeasonAnswer& season)
{
    m_data.listSeasonUserData = season.results;
    // The results above are kept in either case. For a new season the score goes to 0 before the
    // signal, so listeners already see the fresh one, and the return keeps the answer's score from
    // being taken over. Within a season the score is only ever raised: 300 here and 450 on the
    // server gives 450, while 200 on the server leaves 300.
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
            // Applied before the caller is told, so returnValue finds the season data up to date.
            // The status is passed on even when no season came with it.
            if (season)
                ApplySeason(*season);
            if (returnValue)
                returnValue(status);
        });
}

void UserDataSync::SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue)
{
    // Goes the same way as SetLeaderboardSeason, but sends the profile along, as it stands at the
    // time of this call.
    m_network.SetLeaderboardSeasonLateUpdate(Account(), getScore, ProfileValues(),
        [this, returnValue = std::move(returnValue)](int status, std::optional<NetworkHelper::SeasonAnswer> season) {
            if (season)
                ApplySeason(*season);
            if (returnValue)
                returnValue(status);
        });
}

// The restore and the full upload ----------------------------------------------------------

bool UserDataSync::IsRestorable(const ServerAnswer::Json& userData)
{
    if (!userData.is_object())
        return false;
    for (const RecordField* field : RecordKeys::userData) {
        auto it = userData.find(std::string(field->name));
        // The counts are the one kind that may be missing or null, in which case the restore just
        // clears the device's. Anything else that is not an array refuses the record.
        if (field->kind == RecordKind::TierCounts) {
            if (it != userData.end() && !it->is_null() && !it->is_array())
                return false;
            continue;
        }
        // A field left out would be written as empty or 0: the answer is not a whole record.
        if (it == userData.end() || !it->is_string())
            return false;
        // An infinite score ("1e999", "Infinity") would be kept and uploaded, and the server
        // refuses every upload that carries one: the record could never be saved again.
        if (field->kind == RecordKind::Double && !std::isfinite(NumberText::LenientDouble(it->get<std::string>())))
            return false;
    }
    // A user id that does not parse counts as 0 and fails like a zero or negative one. Without a
    // usable id and a unique id the record belongs to no account.
    return NumberText::ParseInt(ServerAnswer::Text(userData, RecordKeys::userId.name)).value_or(0) > 0
        && !ServerAnswer::Text(userData, RecordKeys::uniqueId.name).empty();
}

void UserDataSync::WriteEntry(const RecordField& field, const ServerAnswer::Json& userData)
{
    // Writing takes two steps: the field's kind decides how the number is read, then its encoding
    // decides how it is stored. Text and doubles skip the first result and are read again in the
    // second step.
    CustomStore& store = field.store == RecordStore::CustomPuzzlePrefs ? m_data.customPuzzlePrefs() : m_data.customPrefs();
    const std::string name(field.name);
    std::int64_t number = 0;
    switch (field.kind) {
    case RecordKind::Long:
        number = ServerAnswer::Long(userData, name);
        break;
    case RecordKind::Double:
        break;
    case RecordKind::Power:
        // Fields are told apart by address, so the reference must be to the RecordKeys object
        // itself and not to a copy.
        if (&field == &RecordKeys::currentBestPower) {
            // Sent as a double; kept as the whole number.
            double value = ServerAnswer::Double(userData, name);
            // The fraction is cut off and the value clamped before the cast, because converting a
            // double that does not fit the integer type is undefined. So 12.7 becomes 12,
            // 3000000000 becomes 2147483647, and an infinite or NaN value becomes 0.
            number = std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0)) : 0;
            break;
        }
        // The other powers are read as plain whole numbers.
        [[fallthrough]];
    default:
        number = ServerAnswer::Int(userData, name);
        break;
    }
    switch (field.encoding) {
    case RecordEncoding::BoolAsInt:
    case RecordEncoding::Int:
        store.SetInt(field.key, static_cast<std::int32_t>(number));
        break;
    case RecordEncoding::IntText:
    case RecordEncoding::LongText:
        store.SetString(field.key, std::to_string(number));
        break;
    case RecordEncoding::DoubleText:
        store.SetString(field.key, NumberText::FormatDouble(ServerAnswer::Double(userData, name, true)));
        break;
    case RecordEncoding::JsonText:
    case RecordEncoding::Text:
        store.SetString(field.key, ServerAnswer::Text(userData, name));
        break;
    }
}

void UserDataSync::RestoreNumberCounts(const ServerAnswer::Json& userData)
{
    CustomStore& counts = m_data.customNumberPrefs();
    // The device's counts are cleared first, since a type the answer leaves out would otherwise
    // keep its old count. Those already at 0 are not written.
    for (int type = 0; type < GameData::numberTypeCount; ++type) {
        if (m_data.GetNumTypeCount(type) > 0)
            counts.SetInt(GameData::NumberTypeKey(type), 0);
    }
    const auto list = ServerAnswer::Array(userData, RecordKeys::userNumberCount.name);
    // With no list the counts stay cleared.
    if (list.is_null())
        return;
    for (const auto& entry : list) {
        if (!entry.is_object())
            continue;
        const std::string key = ServerAnswer::Text(entry, "valueName");
        // Only the counts' own keys: an answer never writes anything else into the store.
        auto type = key.starts_with(RecordKeys::tierKeyPrefix) ? NumberText::ParseInt(std::string_view(key).substr(2)) : std::nullopt;
        // The key built back from the number must equal the one received, so another spelling of
        // the same number, such as one with a leading zero, is skipped. One bad entry does not
        // stop the rest.
        if (!type || *type < 0 || *type >= GameData::numberTypeCount || key != GameData::NumberTypeKey(*type)) {
            Log::Error("Restore skips the count " + key);
            continue;
        }
        counts.SetInt(key, ServerAnswer::Int(entry, "valueCount"));
    }
}

bool UserDataSync::SetUserData(const ServerAnswer::Json& userData)
{
    // Checked as a whole before anything is written, so a refused answer leaves no half-restored
    // record behind.
    if (!IsRestorable(userData)) {
        Log::Error("The server's user data is not a whole record; the device keeps its own");
        return false;
    }
    auto text = [&](const RecordField& field) { return ServerAnswer::Text(userData, field.name); };
    // Fields with a setter of their own are picked out by address and go through it; the rest are
    // written to their store by WriteEntry. A new field that needs a setter must get its branch
    // before that last else.
    for (const RecordField* field : RecordKeys::userData) {
        if (field == &RecordKeys::userId)
            m_login.SetUserId(text(*field));
        else if (field == &RecordKeys::userName)
            m_data.SetUserName(text(*field));
        else if (field == &RecordKeys::supportId)
            m_data.SetSupportId(text(*field));
        else if (field == &RecordKeys::uniqueId)
            m_data.SetUniqueId(text(*field));
        else if (field == &RecordKeys::userAvatarIndex)
            m_data.SetUserAvatarIndex(ServerAnswer::Int(userData, field->name));
        else if (field == &RecordKeys::preCurrentScore)
            m_data.SetPreCurrentScore(ServerAnswer::Double(userData, field->name, true));
        else if (field == &RecordKeys::preNextStartPower)
            m_data.SetPreNextStartPower(ServerAnswer::Int(userData, field->name));
        else if (field == &RecordKeys::prePuzzleData) {
            auto board = StoreJson::ParseBounded<nlohmann::json>(text(*field));
            // A board that cannot be parsed is stored as null, and the restore goes on with the
            // other fields.
            m_data.SetPrePuzzleData(board.is_discarded() ? nlohmann::json() : board);
        } else if (field == &RecordKeys::userNumberCount)
            RestoreNumberCounts(userData);
        else
            WriteEntry(*field, userData);
    }
    return true;
}

NetworkHelper::UserDataAllValues UserDataSync::UserDataAllValues() const
{
    // Filled by name rather than by position, so the order here is free. The number counts are not
    // among these values; SetUserDataAll sends them separately.
    NetworkHelper::UserDataAllValues v;
    v.userAvatarIndex = m_data.UserAvatarIndex();
    v.isReviewed = m_data.IsReviewed();
    v.isDoneTutorial = m_data.IsDoneTutorial();
    v.dragCount = m_data.DragCount();
    v.totalDragCount = m_data.TotalDragCount();
    v.isBgmOn = m_data.IsBgmOn();
    v.isFxOn = m_data.IsFxOn();
    v.isVibrationOn = m_data.IsVibrationOn();
    v.dailyBonusTime = m_data.DailyBonusTime();
    v.dailyBonusCount = m_data.DailyBonusCount();
    v.coinCount = m_data.CoinCount();
    v.getCoin = m_data.GetCoin();
    v.useCoin = m_data.UseCoin();
    v.bestPowerRecord = m_data.BestPowerRecord();
    v.bestScoreRecord = m_data.BestScoreRecord();
    v.currentBestPower = m_data.CurrentBestPower();
    v.currentScore = m_data.CurrentScore();
    v.nextStartPower = m_data.NextStartPower();
    v.isNotificationOn = m_data.IsNotificationOn();
    v.missionData = m_data.MissionData();
    v.missionComplete = m_data.MissionComplete();
    v.missionGoal = m_data.MissionGoal();
    v.puzzleData = m_data.PuzzleData();
    return v;
}

// Sends one report for each number type with a count above 0, then the rest in one upload: three
// such types make four calls. Only the last call is given returnValue, so the caller hears nothing
// about the count reports. Types at 0 are not reported.
void UserDataSync::SetUserDataAll(NetworkHelper::UserDataHandler returnValue)
{
    for (int type = 0; type < GameData::numberTypeCount; ++type) {
        int count = m_data.GetNumTypeCount(type);
        if (count > 0)
            m_network.SetNumberCount(Account(), GameData::NumberTypeKey(type), std::to_string(count));
    }
    m_network.SetUserDataAll(Account(), UserDataAllValues(), std::move(returnValue));
}

}

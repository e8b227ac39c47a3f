/*
 * Turns typed reads and writes of the player record into entries of three key-value stores, and
 * into platform preferences for the values kept outside them. Small helpers do the encoding: flags
 * become 1 or 0, JSON becomes compact text and doubles go through NumberText. A setter that
 * reports writes its store first and emits its signal afterwards, so a listener that reads the
 * record back finds the new value. Nothing here calls Init on the stores, so they have to be
 * loaded before the record is read.
 */
#include "data/GameData.h"

#include "data/CustomStore.h"
#include "data/GameClock.h"
#include "data/NumberText.h"
#include "data/StoreJson.h"
#include "envelope/CompactJson.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "record/RecordKeys.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

    // These texts have two uses: GetJson reads them when the key is absent or unreadable, and
    // AsArrayLike takes the least array length from them.
    constexpr std::string_view ZeroMissions { RecordKeys::missionData.fresh };
    constexpr std::string_view ZeroGoals { RecordKeys::missionGoal.fresh };

    // Mission code indexes these arrays; a stored value that is not an array (a damaged text, or
    // one restored from the server) reads as the default, and a short one is padded with zeros.
    nlohmann::json AsArrayLike(nlohmann::json value, std::string_view def)
    {
        // This parse throws on malformed text, so def has to be valid JSON.
        nlohmann::json fallback = nlohmann::json::parse(def);
        if (!value.is_array())
            return fallback;
        // With a three-element default, a stored [4] becomes [4,0,0]. An array longer than the
        // default keeps its extra elements.
        while (value.size() < fallback.size())
            value.push_back(0);
        return value;
    }

    // Preferences are not part of the three stores, so a store's Commit does not cover them; each
    // preference setter below calls this itself.
    void SavePreferences() { Preferences::Get().Save(); }

}

// Only references are kept, so the three stores must outlive this object.
GameData::GameData(CustomStore& customPrefs, CustomStore& customNumberPrefs, CustomStore& customPuzzlePrefs)
    : m_prefs(customPrefs)
    , m_numberPrefs(customNumberPrefs)
    , m_puzzlePrefs(customPuzzlePrefs)
{
}

// Encodings -------------------------------------------------------------------------------

bool GameData::GetFlag(std::string_view key, bool def) const
{
    // Only a stored 1 is true; a stored 2 reads as false even when def is true.
    return m_prefs.GetInt(key, def ? 1 : 0) == 1;
}

void GameData::SetFlag(std::string_view key, bool value, bool report)
{
    m_prefs.SetInt(key, value ? 1 : 0);
    // There is no comparison with the old value: setting a flag to what it already holds emits
    // again.
    if (report)
        userDataChanged.Emit(key, value ? "1" : "0");
}

// Reads in three steps: an empty text gives null, a readable text gives its value, and anything
// else gives the parsed default. The stored text is not repaired here; it stays until the next
// setter replaces it.
nlohmann::json GameData::GetJson(const CustomStore& store, std::string_view key, std::string_view def) const
{
    std::string text = store.GetString(key, def);
    if (text.empty())
        return nullptr;
    // A board nested too deep to print again reads as no board, so a fresh one is made.
    nlohmann::json value = StoreJson::ParseBounded<nlohmann::json>(text);
    // A failed parse comes back as a discarded value instead of an exception, so it must be caught
    // here before callers use it as JSON.
    if (value.is_discarded()) {
        Log::Error("Stored " + std::string(key) + " is not JSON or nests too deep; read as its default");
        return def.empty() ? nlohmann::json() : nlohmann::json::parse(def);
    }
    return value;
}

void GameData::SetJson(CustomStore& store, std::string_view key, const nlohmann::json& value, bool report)
{
    // Printed once, so the store and the listeners get exactly the same text.
    std::string text = CompactJson::Print(value);
    store.SetString(key, text);
    if (report)
        userDataChanged.Emit(key, text);
}

double GameData::GetDouble(std::string_view key) const
{
    return NumberText::LenientDouble(m_prefs.GetString(key, "0"));
}

// The store has setters for integers and strings only, so a double has to travel as text. Nothing
// is emitted, so score changes do not reach userDataChanged.
void GameData::SetDouble(std::string_view key, double value)
{
    m_prefs.SetString(key, NumberText::FormatDouble(value));
}

// CustomPrefs -----------------------------------------------------------------------------

bool GameData::IsReviewed() const { return GetFlag(RecordKeys::isReviewed.key, false); }
void GameData::SetIsReviewed(bool value) { SetFlag(RecordKeys::isReviewed.key, value, true); }
bool GameData::IsDoneTutorial() const { return GetFlag(RecordKeys::isDoneTutorial.key, false); }
void GameData::SetIsDoneTutorial(bool value) { SetFlag(RecordKeys::isDoneTutorial.key, value, true); }
int GameData::DragCount() const { return m_prefs.GetInt(RecordKeys::dragCount.key, 0); }
// The drag counters are stored without a signal, unlike the flags around them.
void GameData::SetDragCount(int value) { m_prefs.SetInt(RecordKeys::dragCount.key, value); }
int GameData::TotalDragCount() const { return m_prefs.GetInt(RecordKeys::totalDragCount.key, 0); }
void GameData::SetTotalDragCount(int value) { m_prefs.SetInt(RecordKeys::totalDragCount.key, value); }
bool GameData::IsBgmOn() const { return GetFlag(RecordKeys::isBgmOn.key, true); }
void GameData::SetIsBgmOn(bool value) { SetFlag(RecordKeys::isBgmOn.key, value, true); }
bool GameData::IsFxOn() const { return GetFlag(RecordKeys::isFxOn.key, true); }
void GameData::SetIsFxOn(bool value) { SetFlag(RecordKeys::isFxOn.key, value, true); }
bool GameData::IsVibrationOn() const { return GetFlag(RecordKeys::isVibrationOn.key, true); }
void GameData::SetIsVibrationOn(bool value) { SetFlag(RecordKeys::isVibrationOn.key, value, true); }
// Off until the player's record says otherwise, while music, effects and vibration default to on.
bool GameData::IsNotificationOn() const { return GetFlag(RecordKeys::isNotificationOn.key, false); }
void GameData::SetIsNotificationOn(bool value) { SetFlag(RecordKeys::isNotificationOn.key, value, true); }

// Kept as text and read through NumberText, not through the store's strict GetLong; the bonus
// count and the coin values are handled the same way.
std::int64_t GameData::DailyBonusTime() const { return NumberText::LenientLong(m_prefs.GetString(RecordKeys::dailyBonusTime.key, "0")); }
void GameData::SetDailyBonusTime(std::int64_t value)
{
    std::string text = std::to_string(value);
    m_prefs.SetString(RecordKeys::dailyBonusTime.key, text);
    userDataChanged.Emit(RecordKeys::dailyBonusTime.key, text);
}

int GameData::DailyBonusCount() const { return NumberText::LenientInt(m_prefs.GetString(RecordKeys::dailyBonusCount.key, "0")); }
void GameData::SetDailyBonusCount(int value)
{
    std::string text = std::to_string(value);
    m_prefs.SetString(RecordKeys::dailyBonusCount.key, text);
    userDataChanged.Emit(RecordKeys::dailyBonusCount.key, text);
}

int GameData::CoinCount() const { return NumberText::LenientInt(m_prefs.GetString(RecordKeys::coinCount.key, "0")); }
void GameData::SetCoinCount(int value) { m_prefs.SetString(RecordKeys::coinCount.key, std::to_string(std::max(value, 0))); }
int GameData::GetCoin() const { return NumberText::LenientInt(m_prefs.GetString(RecordKeys::getCoin.key, "0")); }
void GameData::SetGetCoin(int value)
{
    m_prefs.SetString(RecordKeys::getCoin.key, std::to_string(std::max(value, 0)));
    // The signal carries no value, so listeners read GetCoin and UseCoin back. Changing both
    // values emits twice, and the first signal arrives while the other value is still the old one.
    coinDataChanged.Emit();
}
int GameData::UseCoin() const { return NumberText::LenientInt(m_prefs.GetString(RecordKeys::useCoin.key, "0")); }
void GameData::SetUseCoin(int value)
{
    m_prefs.SetString(RecordKeys::useCoin.key, std::to_string(std::max(value, 0)));
    coinDataChanged.Emit();
}

// Two guards work together: GetJson replaces text that does not parse, and AsArrayLike replaces
// text that parses but is not an array, such as {"a":1}.
nlohmann::json GameData::MissionData() const { return AsArrayLike(GetJson(m_prefs, RecordKeys::missionData.key, ZeroMissions), ZeroMissions); }
// Stores the progress on every call but reports it only when the waiting time is over. A held-back
// report is not queued: the next call after the wait sends the progress as it is then.
void GameData::SetMissionData(const nlohmann::json& value)
{
    std::string text = CompactJson::Print(value);
    m_prefs.SetString(RecordKeys::missionData.key, text);
    std::int64_t now = GameClock::NowTime();
    // With a report at 1000 the mark becomes 1180; a call at 1180 is still held back, and one at
    // 1181 reports again.
    if (checkMissionDataTime < now) {
        // Moved forward before the signal, so a listener that sets the mission data again does not
        // start a second report.
        checkMissionDataTime = now + missionReportInterval;
        userDataChanged.Emit(RecordKeys::missionData.key, text);
    }
}
// Uses the same default as MissionData, so both arrays have at least the same length and can be
// walked with one index.
nlohmann::json GameData::MissionComplete() const { return AsArrayLike(GetJson(m_prefs, RecordKeys::missionComplete.key, ZeroMissions), ZeroMissions); }
// Reported on every call, without the waiting time that SetMissionData applies.
void GameData::SetMissionComplete(const nlohmann::json& value) { SetJson(m_prefs, RecordKeys::missionComplete.key, value, true); }
nlohmann::json GameData::MissionGoal() const { return AsArrayLike(GetJson(m_prefs, RecordKeys::missionGoal.key, ZeroGoals), ZeroGoals); }
void GameData::SetMissionGoal(const nlohmann::json& value) { SetJson(m_prefs, RecordKeys::missionGoal.key, value, true); }

int GameData::BestPowerRecord() const { return m_prefs.GetInt(RecordKeys::bestPowerRecord.key, 1); }
// Only the upper limit is applied. The old record is not compared, so storing 3 over 10 leaves 3;
// the caller decides whether a value is a new best.
void GameData::SetBestPowerRecord(int value) { m_prefs.SetInt(RecordKeys::bestPowerRecord.key, std::min(value, maxPower)); }
int GameData::CurrentBestPower() const { return m_prefs.GetInt(RecordKeys::currentBestPower.key, 1); }
void GameData::SetCurrentBestPower(int value) { m_prefs.SetInt(RecordKeys::currentBestPower.key, std::min(value, maxPower)); }

double GameData::seasonScore() const { return GetDouble(RecordKeys::seasonScore.key); }
void GameData::SetSeasonScore(double value) { SetDouble(RecordKeys::seasonScore.key, value); }
double GameData::BestScoreRecord() const { return GetDouble(RecordKeys::bestScoreRecord.key); }
// Overwrites without comparing, as SetBestPowerRecord does.
void GameData::SetBestScoreRecord(double value) { SetDouble(RecordKeys::bestScoreRecord.key, value); }
double GameData::CurrentScore() const { return GetDouble(RecordKeys::currentScore.key); }
void GameData::SetCurrentScore(double value) { SetDouble(RecordKeys::currentScore.key, value); }
double GameData::PreCurrentScore() const { return GetDouble(RecordKeys::preCurrentScore.key); }
// The Pre values are separate entries that no setter here fills from the current ones. Whoever
// saves a move has to write the earlier score, start power and board together to keep them in
// step.
void GameData::SetPreCurrentScore(double value) { SetDouble(RecordKeys::preCurrentScore.key, value); }

int GameData::NextStartPower() const { return m_prefs.GetInt(RecordKeys::nextStartPower.key, 0); }
void GameData::SetNextStartPower(int value) { m_prefs.SetInt(RecordKeys::nextStartPower.key, value); }
int GameData::PreNextStartPower() const { return m_prefs.GetInt(RecordKeys::preNextStartPower.key, 0); }
void GameData::SetPreNextStartPower(int value) { m_prefs.SetInt(RecordKeys::preNextStartPower.key, value); }

// The default name is only returned, not written to the store.
std::string GameData::UserName() const { return m_prefs.GetString(RecordKeys::userName.key, "GUEST"); }
void GameData::SetUserName(std::string_view value) { m_prefs.SetString(RecordKeys::userName.key, value); }
int GameData::UserAvatarIndex() const { return m_prefs.GetInt(RecordKeys::userAvatarIndex.key, 0); }
void GameData::SetUserAvatarIndex(int value) { m_prefs.SetInt(RecordKeys::userAvatarIndex.key, value); }

// CustomPuzzlePrefs -----------------------------------------------------------------------

nlohmann::json GameData::PuzzleData() const { return GetJson(m_puzzlePrefs, RecordKeys::puzzleData.key, ""); }
// Boards are stored without being reported, so userDataChanged does not carry them.
void GameData::SetPuzzleData(const nlohmann::json& value) { SetJson(m_puzzlePrefs, RecordKeys::puzzleData.key, value, false); }
nlohmann::json GameData::PrePuzzleData() const { return GetJson(m_puzzlePrefs, RecordKeys::prePuzzleData.key, ""); }
void GameData::SetPrePuzzleData(const nlohmann::json& value) { SetJson(m_puzzlePrefs, RecordKeys::prePuzzleData.key, value, false); }

// CustomNumberPrefs -----------------------------------------------------------------------

int GameData::GetNumTypeCount(int type) const { return m_numberPrefs.GetInt(NumberTypeKey(type), 0); }

// Replaces the count instead of adding to it, and reports through numberCountChanged, so listeners
// of userDataChanged do not see it. The type is not checked against numberTypeCount.
void GameData::SetNumTypeCount(int type, int count)
{
    std::string key = NumberTypeKey(type);
    m_numberPrefs.SetInt(key, count);
    numberCountChanged.Emit(key, std::to_string(count));
}

std::string GameData::NumberTypeKey(int type) { return std::string(RecordKeys::tierKeyPrefix) + std::to_string(type); }

// Power 9 gives floor(0.90) − 1 = −1 and so no type, power 10 (1,024) gives floor(1.003) − 1 = 0,
// and power 20 (1,048,576) gives 1. Power 718 gives 71, well inside numberTypeCount.
std::optional<int> GameData::NumberType(int power)
{
    if (power < 1)
        return std::nullopt;
    // p × log10(2) is never within 1e-6 of a multiple of 3 for p ≤ 718, so the double is exact enough.
    int type = static_cast<int>(std::floor(power * std::log10(2.0) / 3.0)) - 1;
    if (type < 0)
        return std::nullopt;
    return type;
}

// Platform preferences --------------------------------------------------------------------

bool GameData::IsFirstGame() const { return Preferences::Get().GetInt(RecordKeys::isFirstGame.key, 1) == 1; }
// The argument-free CustomStore::Init asks this same preference, so clearing it before the stores
// are loaded makes a new install look like an old one.
void GameData::SetIsFirstGame(bool value)
{
    Preferences::Get().SetInt(RecordKeys::isFirstGame.key, value ? 1 : 0);
    SavePreferences();
}

std::string GameData::CurrentLanguage() const { return Preferences::Get().GetString(RecordKeys::currentLanguage.key, ""); }
void GameData::SetCurrentLanguage(std::string_view value)
{
    Preferences::Get().SetString(RecordKeys::currentLanguage.key, value);
    SavePreferences();
}
std::string GameData::PushToken() const { return Preferences::Get().GetString(RecordKeys::pushToken.key, ""); }
void GameData::SetPushToken(std::string_view value)
{
    Preferences::Get().SetString(RecordKeys::pushToken.key, value);
    SavePreferences();
}
std::string GameData::SupportId() const { return Preferences::Get().GetString(RecordKeys::supportId.key, ""); }
void GameData::SetSupportId(std::string_view value)
{
    Preferences::Get().SetString(RecordKeys::supportId.key, value);
    SavePreferences();
}
// Callers see "0" when no id has been stored.
std::string GameData::UniqueId() const { return Preferences::Get().GetString(RecordKeys::uniqueId.key, "0"); }
void GameData::SetUniqueId(std::string_view value)
{
    Preferences::Get().SetString(RecordKeys::uniqueId.key, value);
    SavePreferences();
}

bool GameData::IsAcceptedStipulationEU() const
{
    // The stored answer is looked at only for a listed country: "US" gives true whatever is
    // stored, "DE" only when the preference is 1. Both parts are read anew, so a change of country
    // counts at the next call.
    return !IsLocaleEU() || Preferences::Get().GetInt(RecordKeys::stipulationAllowedEU.key, 0) == 1;
}

void GameData::SetIsAcceptedStipulationEU(bool value)
{
    Preferences::Get().SetInt(RecordKeys::stipulationAllowedEU.key, value ? 1 : 0);
    SavePreferences();
}

bool GameData::IsLocaleEU() const
{
    // A countryCode function, when set, takes precedence and the device is not asked.
    if (countryCode)
        return IsEUCountry(countryCode());
    // IsInstalled is tested before Get. With no device and no countryCode the answer is false, and
    // IsAcceptedStipulationEU is then true.
    return Device::IsInstalled() && IsEUCountry(Device::Get().CountryCode());
}

bool GameData::IsEUCountry(std::string_view code)
{
    // Two-letter codes in capitals. GB is included, and Greece is listed as GR, so "EL" does not
    // match.
    static constexpr std::string_view list[] = { "GR", "NL", "DK", "DE", "LV", "RO", "LU", "LT", "MT", "BE", "BG", "SE", "ES", "SK",
        "SI", "IE", "EE", "GB", "AT", "IT", "CZ", "HR", "CY", "PT", "PL", "FR", "FI", "HU" };
    std::string upper(code);
    for (char& c : upper) {
        // Only ASCII letters are raised, by hand, so the result does not depend on the C locale as
        // std::toupper does: "de" becomes "DE".
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    // The whole code must match, so a three-letter "DEU" is not found.
    return std::find(std::begin(list), std::end(list), upper) != std::end(list);
}

// In memory -------------------------------------------------------------------------------

void GameData::SetMailCount(int value)
{
    // Set before the signal, which carries no number; listeners read mailCount() back.
    m_mailCount = value;
    showMailNotice.Emit();
}

// Leaves the stores, the preferences, the countryCode function and the signal connections as they
// are.
void GameData::ResetMemory()
{
    // Written directly and not through SetMailCount, so showMailNotice stays silent and open
    // screens are not told of the reset.
    m_mailCount = 0;
    IsEnabledCouponPanel = false;
    listSeasonUserData.clear();
    isSaveData = false;
    // Zero lies before any current game time, so the next SetMissionData reports at once.
    checkMissionDataTime = 0;
    MaxStage = 0;
}

}

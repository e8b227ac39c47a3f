#pragma once

#include "data/PuzzleRecord.h"
#include "data/SeasonUserData.h"
#include "engine/Signal.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

class CustomStore;

// The typed player record over the three stores and the platform preferences. Every getter
// reads its store anew and every setter writes through at once; the setters of values the game
// server keeps a copy of also emit a change signal (UserDataSync reports it). Nothing stored is
// cached here. The in-memory values at the end start
// fresh with every run of the app.
class GameData final : public PuzzleRecord {
public:
    // Number types run from 0 to 99 in every walk over the counts.
    static constexpr int numberTypeCount { 100 };
    // The mission progress report goes out at most once in this many seconds.
    static constexpr std::int64_t missionReportInterval { 180 };

    GameData(CustomStore& customPrefs, CustomStore& customNumberPrefs, CustomStore& customPuzzlePrefs);
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // CustomPrefs: settings and counters.
    bool IsReviewed() const;
    void SetIsReviewed(bool value);
    bool IsDoneTutorial() const;
    void SetIsDoneTutorial(bool value);
    int DragCount() const;
    void SetDragCount(int value);
    int TotalDragCount() const;
    void SetTotalDragCount(int value);
    bool IsBgmOn() const;
    void SetIsBgmOn(bool value);
    bool IsFxOn() const;
    void SetIsFxOn(bool value);
    bool IsVibrationOn() const override;
    void SetIsVibrationOn(bool value);
    // Stored under "isNotificationOn" (lower-case i).
    bool IsNotificationOn() const;
    void SetIsNotificationOn(bool value);
    std::int64_t DailyBonusTime() const;
    void SetDailyBonusTime(std::int64_t value);
    int DailyBonusCount() const;
    void SetDailyBonusCount(int value);

    // Coins; a negative value is stored as 0. Only GetCoin and UseCoin report.
    int CoinCount() const override;
    void SetCoinCount(int value) override;
    int GetCoin() const override;
    void SetGetCoin(int value) override;
    int UseCoin() const override;
    void SetUseCoin(int value) override;

    // Missions: JSON arrays, parsed anew on every read.
    nlohmann::json MissionData() const override;
    void SetMissionData(const nlohmann::json& value) override;
    nlohmann::json MissionComplete() const;
    void SetMissionComplete(const nlohmann::json& value);
    nlohmann::json MissionGoal() const;
    void SetMissionGoal(const nlohmann::json& value);

    // Powers; a value above maxPower is stored as maxPower.
    int BestPowerRecord() const override;
    void SetBestPowerRecord(int value) override;
    int CurrentBestPower() const override;
    void SetCurrentBestPower(int value) override;

    // Scores, stored in the double-text form.
    double seasonScore() const override;
    void SetSeasonScore(double value) override;
    double BestScoreRecord() const override;
    void SetBestScoreRecord(double value) override;
    double CurrentScore() const override;
    void SetCurrentScore(double value) override;
    double PreCurrentScore() const override;
    void SetPreCurrentScore(double value) override;

    int NextStartPower() const override;
    void SetNextStartPower(int value) override;
    int PreNextStartPower() const override;
    void SetPreNextStartPower(int value) override;

    std::string UserName() const;
    void SetUserName(std::string_view value);
    int UserAvatarIndex() const;
    void SetUserAvatarIndex(int value);

    // CustomPuzzlePrefs: the board and the board before the last move; null when not saved.
    nlohmann::json PuzzleData() const override;
    void SetPuzzleData(const nlohmann::json& value) override;
    nlohmann::json PrePuzzleData() const override;
    void SetPrePuzzleData(const nlohmann::json& value) override;

    // CustomNumberPrefs: how many blocks of each number type were made, key "NT{0}".
    int GetNumTypeCount(int type) const override;
    // Stores the count and reports it.
    void SetNumTypeCount(int type, int count) override;
    // Number type of a block of power p: floor(p × log10(2) / 3) − 1; nothing below 1,000.
    static std::optional<int> NumberType(int power);
    static std::string NumberTypeKey(int type);

    // Platform preferences; every write is saved at once.
    bool IsFirstGame() const;
    void SetIsFirstGame(bool value);
    std::string CurrentLanguage() const;
    void SetCurrentLanguage(std::string_view value);
    std::string PushToken() const;
    void SetPushToken(std::string_view value);
    std::string SupportId() const;
    void SetSupportId(std::string_view value);
    std::string UniqueId() const;
    void SetUniqueId(std::string_view value);
    // True outside the EU list, or when the player accepted the EU terms.
    bool IsAcceptedStipulationEU() const;
    void SetIsAcceptedStipulationEU(bool value);
    // Whether the device's country code is one of the EU-list countries.
    bool IsLocaleEU() const;
    static bool IsEUCountry(std::string_view countryCode);

    // In-memory values.
    int mailCount() const { return m_mailCount; }
    // Also refreshes the mail notice of the game scene when one is showing.
    void SetMailCount(int value);
    bool IsEnabledCouponPanel { false };
    std::vector<SeasonUserData> listSeasonUserData;
    bool isSaveData { false };
    void SetIsSaveData(bool value) override { isSaveData = value; }
    std::int64_t checkMissionDataTime { 0 };
    int MaxStage { 0 };
    // The mail count changed: the screens that show it connect through their scope.
    Signal<> showMailNotice;
    // The device's country code; the Device seam's when not set.
    std::function<std::string()> countryCode;
    // Puts the in-memory values back to their start values.
    void ResetMemory();

    CustomStore& customPrefs() const { return m_prefs; }
    CustomStore& customNumberPrefs() const { return m_numberPrefs; }
    CustomStore& customPuzzlePrefs() const { return m_puzzlePrefs; }

    // A reported value changed: its key and its new value as text.
    Signal<std::string_view, std::string_view> userDataChanged;
    // GetCoin or UseCoin changed.
    Signal<> coinDataChanged;
    // A number-type count changed: its key "NT{0}" and the count as text.
    Signal<std::string_view, std::string_view> numberCountChanged;

private:
    bool GetFlag(std::string_view key, bool def) const;
    void SetFlag(std::string_view key, bool value, bool report);
    nlohmann::json GetJson(const CustomStore& store, std::string_view key, std::string_view def) const;
    void SetJson(CustomStore& store, std::string_view key, const nlohmann::json& value, bool report);
    double GetDouble(std::string_view key) const;
    void SetDouble(std::string_view key, double value);

    CustomStore& m_prefs;
    CustomStore& m_numberPrefs;
    CustomStore& m_puzzlePrefs;
    int m_mailCount { 0 };
};

}

/*
 * Declares the adapter that lets board code written against PuzzleRecord work on the live GameData
 * and UserDataSync. Each override is a thin forward defined in the .cpp, so the class adds no
 * state beyond its two references.
 */
#pragma once

#include "data/PuzzleRecord.h"

namespace chainly {

// Forward declarations are enough here because the class only holds references; the .cpp includes
// the full types.
class GameData;
class UserDataSync;

// The board's record bound to the player record: every read and write goes straight to GameData
// (and so to its stores), the move reports to the server through the record's sync.
class GameDataPuzzleRecord final : public PuzzleRecord {
public:
    // Binds the references without calling either object.
    GameDataPuzzleRecord(GameData& data, UserDataSync& sync)
        : m_data(data)
        , m_sync(sync)
    {
    }

    nlohmann::json PuzzleData() const override;
    void SetPuzzleData(const nlohmann::json& value) override;
    nlohmann::json PrePuzzleData() const override;
    void SetPrePuzzleData(const nlohmann::json& value) override;
    double PreCurrentScore() const override;
    void SetPreCurrentScore(double value) override;
    int PreNextStartPower() const override;
    void SetPreNextStartPower(int value) override;
    double CurrentScore() const override;
    void SetCurrentScore(double value) override;
    int CurrentBestPower() const override;
    void SetCurrentBestPower(int value) override;
    int NextStartPower() const override;
    void SetNextStartPower(int value) override;
    double BestScoreRecord() const override;
    void SetBestScoreRecord(double value) override;
    int BestPowerRecord() const override;
    void SetBestPowerRecord(int value) override;
    double seasonScore() const override;
    void SetSeasonScore(double value) override;
    nlohmann::json MissionData() const override;
    void SetMissionData(const nlohmann::json& value) override;
    int CoinCount() const override;
    void SetCoinCount(int value) override;
    int GetCoin() const override;
    void SetGetCoin(int value) override;
    int GetNumTypeCount(int type) const override;
    void SetNumTypeCount(int type, int count) override;
    // Read-only here: the class declares no setter for it, just as SetIsSaveData below has no
    // getter.
    bool IsVibrationOn() const override;
    void SetIsSaveData(bool value) override;
    void SetUserDataEndBlockLateUpdate() override;
    void SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue) override;

private:
    // Neither object is owned: both must outlive this record, and since references can't be
    // rebound, an instance can't be assigned another pair later.
    GameData& m_data;
    UserDataSync& m_sync;
};

}

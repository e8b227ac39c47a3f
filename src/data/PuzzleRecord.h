#pragma once

#include <nlohmann/json.hpp>

namespace chainly {

// The player-record values the board reads and writes. GameData is one; tests and benchmarks run a
// move on a memory record without stores.
class PuzzleRecord {
public:
    virtual ~PuzzleRecord() = default;

    static constexpr int maxPower { 718 };

    virtual nlohmann::json PuzzleData() const = 0;
    virtual void SetPuzzleData(const nlohmann::json& value) = 0;
    virtual nlohmann::json PrePuzzleData() const = 0;
    virtual void SetPrePuzzleData(const nlohmann::json& value) = 0;
    virtual double PreCurrentScore() const = 0;
    virtual void SetPreCurrentScore(double value) = 0;
    virtual int PreNextStartPower() const = 0;
    virtual void SetPreNextStartPower(int value) = 0;

    virtual double CurrentScore() const = 0;
    virtual void SetCurrentScore(double value) = 0;
    // Written as min(value, maxPower).
    virtual int CurrentBestPower() const = 0;
    virtual void SetCurrentBestPower(int value) = 0;
    virtual int NextStartPower() const = 0;
    virtual void SetNextStartPower(int value) = 0;

    virtual double BestScoreRecord() const = 0;
    virtual void SetBestScoreRecord(double value) = 0;
    // Written as min(value, maxPower).
    virtual int BestPowerRecord() const = 0;
    virtual void SetBestPowerRecord(int value) = 0;
    virtual double seasonScore() const = 0;
    virtual void SetSeasonScore(double value) = 0;

    // Today's mission progress, an array of eight numbers.
    virtual nlohmann::json MissionData() const = 0;
    virtual void SetMissionData(const nlohmann::json& value) = 0;

    // Negative values are written as 0.
    virtual int CoinCount() const = 0;
    virtual void SetCoinCount(int value) = 0;
    virtual int GetCoin() const = 0;
    virtual void SetGetCoin(int value) = 0;
    // Coins spent so far.
    virtual int UseCoin() const = 0;
    virtual void SetUseCoin(int value) = 0;

    virtual int GetNumTypeCount(int type) const = 0;
    virtual void SetNumTypeCount(int type, int count) = 0;

    virtual bool IsVibrationOn() const = 0;
    // GameData.isSaveData: the next end-of-move report goes out at once.
    virtual void SetIsSaveData(bool value) = 0;
};

}

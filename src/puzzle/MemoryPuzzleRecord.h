/*
 * Stands in for a stored player record by holding each value in a plain member that its getter and
 * setter share. It implements both the record and the report interface, so one object can serve
 * game code that needs either. Nothing is written out, and the public counters let a run check
 * afterwards how often data was saved or reported.
 */
#pragma once

#include "data/MoveReports.h"
#include "data/PuzzleRecord.h"

#include <algorithm>
#include <map>

namespace chainly {

// A player record that lives in memory only, with the same clamps as the stored one. Serves the
// headless runs (tests, benchmarks, the bot) and counts the reports a real record would send.
class MemoryPuzzleRecord final : public PuzzleRecord, public MoveReports {
public:
    // Returns a copy, so a caller's edits have no effect until they are passed back through
    // SetPuzzleData.
    nlohmann::json PuzzleData() const override { return m_puzzleData; }
    void SetPuzzleData(const nlohmann::json& value) override
    {
        m_puzzleData = value;
        // Counts every write, even one that stores the same value again; the previous-move data
        // below is not counted.
        ++puzzleDataWrites;
    }
    nlohmann::json PrePuzzleData() const override { return m_prePuzzleData; }
    void SetPrePuzzleData(const nlohmann::json& value) override { m_prePuzzleData = value; }
    double PreCurrentScore() const override { return m_preCurrentScore; }
    void SetPreCurrentScore(double value) override { m_preCurrentScore = value; }
    int PreNextStartPower() const override { return m_preNextStartPower; }
    void SetPreNextStartPower(int value) override { m_preNextStartPower = value; }

    double CurrentScore() const override { return m_currentScore; }
    void SetCurrentScore(double value) override { m_currentScore = value; }
    int CurrentBestPower() const override { return m_currentBestPower; }
    // Only the upper end is capped, so zero or a negative power is stored as given.
    void SetCurrentBestPower(int value) override { m_currentBestPower = std::min(value, maxPower); }
    int NextStartPower() const override { return m_nextStartPower; }
    void SetNextStartPower(int value) override { m_nextStartPower = value; }

    double BestScoreRecord() const override { return m_bestScoreRecord; }
    // Stores whatever it gets, even a lower score; comparing with the old record is up to the
    // caller.
    void SetBestScoreRecord(double value) override { m_bestScoreRecord = value; }
    int BestPowerRecord() const override { return m_bestPowerRecord; }
    void SetBestPowerRecord(int value) override { m_bestPowerRecord = std::min(value, maxPower); }
    double seasonScore() const override { return m_seasonScore; }
    void SetSeasonScore(double value) override { m_seasonScore = value; }

    nlohmann::json MissionData() const override { return m_missionData; }
    void SetMissionData(const nlohmann::json& value) override { m_missionData = value; }

    int CoinCount() const override { return m_coinCount; }
    // A balance cannot go below zero: setting -20 stores 0. The earned and spent totals below are
    // separate values that this setter does not adjust.
    void SetCoinCount(int value) override { m_coinCount = std::max(value, 0); }
    int GetCoin() const override { return m_getCoin; }
    void SetGetCoin(int value) override { m_getCoin = std::max(value, 0); }
    int UseCoin() const override { return m_useCoin; }
    void SetUseCoin(int value) override { m_useCoin = std::max(value, 0); }

    int GetNumTypeCount(int type) const override
    {
        // Uses find because operator[] would insert an entry and cannot be called in a const
        // method; a type never set reads as 0.
        auto it = m_numTypeCount.find(type);
        return it == m_numTypeCount.end() ? 0 : it->second;
    }
    void SetNumTypeCount(int type, int count) override { m_numTypeCount[type] = count; }

    bool IsVibrationOn() const override { return isVibrationOn; }
    void SetIsSaveData(bool value) override { isSaveData = value; }

    // The callback is dropped without being called, so code that waits for its answer would wait
    // forever.
    void SetUserDataEndBlockLateUpdate(std::function<void(int)>) override { ++endBlockReports; }
    void SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue) override
    {
        // The counters are updated before the callback, which runs inside this call and not later.
        // Code that calls this must be ready for the answer before the call returns.
        ++seasonReports;
        seasonReported += getScore;
        if (returnValue)
            returnValue(10000);
    }

    // Public so that a run can set it directly; the interface offers only the getter.
    bool isVibrationOn { true };
    bool isSaveData { false };
    int puzzleDataWrites { 0 };
    int endBlockReports { 0 };
    int seasonReports { 0 };
    // Sum of all scores passed in, so reports of 100 and 50 leave 150 here with seasonReports at
    // 2.
    double seasonReported { 0 };

private:
    // Null until the first write, which is how a run without a saved board begins.
    nlohmann::json m_puzzleData {};
    nlohmann::json m_prePuzzleData {};
    double m_preCurrentScore { 0 };
    int m_preNextStartPower { 0 };
    double m_currentScore { 0 };
    // Best powers start at 1 while the start power begins at 0.
    int m_currentBestPower { 1 };
    int m_nextStartPower { 0 };
    double m_bestScoreRecord { 0 };
    int m_bestPowerRecord { 1 };
    double m_seasonScore { 0 };
    nlohmann::json m_missionData { nlohmann::json::array({ 0, 0, 0, 0, 0, 0, 0, 0 }) };
    int m_coinCount { 0 };
    int m_getCoin { 0 };
    int m_useCoin { 0 };
    std::map<int, int> m_numTypeCount;
};

}

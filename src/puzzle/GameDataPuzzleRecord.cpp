/*
 * Forwards each call on the board's record to one of two objects and keeps no copy: values are
 * read from and written to GameData, while the two LateUpdate calls go to the sync object. This
 * class does no range check, clamping or comparison on the way, so its best-record setters pass on
 * a lower value just like a higher one.
 */
#include "puzzle/GameDataPuzzleRecord.h"

#include "data/GameData.h"
#include "online/UserDataSync.h"

#include <utility>

namespace chainly {

// The JSON comes back by value, so editing the result changes nothing in the record until it is
// passed to SetPuzzleData.
nlohmann::json GameDataPuzzleRecord::PuzzleData() const { return m_data.PuzzleData(); }
void GameDataPuzzleRecord::SetPuzzleData(const nlohmann::json& value) { m_data.SetPuzzleData(value); }
// The three Pre values are written one by one; a caller that needs them to match each other has to
// set all three.
nlohmann::json GameDataPuzzleRecord::PrePuzzleData() const { return m_data.PrePuzzleData(); }
void GameDataPuzzleRecord::SetPrePuzzleData(const nlohmann::json& value) { m_data.SetPrePuzzleData(value); }
double GameDataPuzzleRecord::PreCurrentScore() const { return m_data.PreCurrentScore(); }
void GameDataPuzzleRecord::SetPreCurrentScore(double value) { m_data.SetPreCurrentScore(value); }
int GameDataPuzzleRecord::PreNextStartPower() const { return m_data.PreNextStartPower(); }
void GameDataPuzzleRecord::SetPreNextStartPower(int value) { m_data.SetPreNextStartPower(value); }
double GameDataPuzzleRecord::CurrentScore() const { return m_data.CurrentScore(); }
void GameDataPuzzleRecord::SetCurrentScore(double value) { m_data.SetCurrentScore(value); }
int GameDataPuzzleRecord::CurrentBestPower() const { return m_data.CurrentBestPower(); }
void GameDataPuzzleRecord::SetCurrentBestPower(int value) { m_data.SetCurrentBestPower(value); }
int GameDataPuzzleRecord::NextStartPower() const { return m_data.NextStartPower(); }
void GameDataPuzzleRecord::SetNextStartPower(int value) { m_data.SetNextStartPower(value); }
double GameDataPuzzleRecord::BestScoreRecord() const { return m_data.BestScoreRecord(); }
void GameDataPuzzleRecord::SetBestScoreRecord(double value) { m_data.SetBestScoreRecord(value); }
int GameDataPuzzleRecord::BestPowerRecord() const { return m_data.BestPowerRecord(); }
void GameDataPuzzleRecord::SetBestPowerRecord(int value) { m_data.SetBestPowerRecord(value); }
double GameDataPuzzleRecord::seasonScore() const { return m_data.seasonScore(); }
void GameDataPuzzleRecord::SetSeasonScore(double value) { m_data.SetSeasonScore(value); }
nlohmann::json GameDataPuzzleRecord::MissionData() const { return m_data.MissionData(); }
void GameDataPuzzleRecord::SetMissionData(const nlohmann::json& value) { m_data.SetMissionData(value); }
int GameDataPuzzleRecord::CoinCount() const { return m_data.CoinCount(); }
void GameDataPuzzleRecord::SetCoinCount(int value) { m_data.SetCoinCount(value); }
// A separate value from CoinCount, in spite of the verb: SetGetCoin is its setter, and neither
// pair calls the other here.
int GameDataPuzzleRecord::GetCoin() const { return m_data.GetCoin(); }
void GameDataPuzzleRecord::SetGetCoin(int value) { m_data.SetGetCoin(value); }
int GameDataPuzzleRecord::GetNumTypeCount(int type) const { return m_data.GetNumTypeCount(type); }
void GameDataPuzzleRecord::SetNumTypeCount(int type, int count) { m_data.SetNumTypeCount(type, count); }
bool GameDataPuzzleRecord::IsVibrationOn() const { return m_data.IsVibrationOn(); }
void GameDataPuzzleRecord::SetIsSaveData(bool value) { m_data.isSaveData = value; }

// The interface has no parameter for this call, so the sync object is given nullptr.
void GameDataPuzzleRecord::SetUserDataEndBlockLateUpdate() { m_sync.SetUserDataEndBlockLateUpdate(nullptr); }

void GameDataPuzzleRecord::SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue)
{
    m_sync.SetLeaderboardSeasonLateUpdate(getScore, std::move(returnValue));
}

}

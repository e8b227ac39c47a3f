/*
 * Asks the player record on every call, so a changed switch counts from the next sound.
 */
#include "app/GameDataSoundSettings.h"

#include "data/GameData.h"

namespace chainly {

bool GameDataSoundSettings::IsFxOn() const { return m_data.IsFxOn(); }
bool GameDataSoundSettings::IsBgmOn() const { return m_data.IsBgmOn(); }
bool GameDataSoundSettings::IsVibrationOn() const { return m_data.IsVibrationOn(); }

}

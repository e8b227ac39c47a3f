#pragma once

#include "app/SoundSettings.h"

namespace chainly {

class GameData;

// The sound settings read from the player record, afresh at every sound.
class GameDataSoundSettings final : public SoundSettings {
public:
    explicit GameDataSoundSettings(const GameData& data)
        : m_data(data)
    {
    }
    bool IsFxOn() const override;
    bool IsBgmOn() const override;
    bool IsVibrationOn() const override;

private:
    const GameData& m_data;
};

}

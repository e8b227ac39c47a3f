#pragma once

namespace chainly {

// The player's sound settings as the sound managers read them, at the moment they play.
class SoundSettings {
public:
    virtual ~SoundSettings() = default;
    virtual bool IsFxOn() const = 0;
    virtual bool IsBgmOn() const = 0;
    virtual bool IsVibrationOn() const = 0;
};

// Settings held in memory: the defaults of a new player, or what a test sets.
class FixedSoundSettings final : public SoundSettings {
public:
    bool IsFxOn() const override { return fx; }
    bool IsBgmOn() const override { return bgm; }
    bool IsVibrationOn() const override { return vibration; }

    bool fx { true };
    bool bgm { true };
    bool vibration { true };
};

}

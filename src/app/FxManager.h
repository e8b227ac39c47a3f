#pragma once

#include "app/FxSound.h"
#include "app/SoundClip.h"
#include "app/SoundSettings.h"
#include "platform/Haptics.h"

#include <memory>
#include <vector>

namespace chainly {

// Plays the game's short sounds, each on its own player so any number overlap, while the
// same clip cannot start twice within its guard time. Also gives the haptic taps that go
// with clicks, link steps and merges. Timers advance with Update, once a frame.
class FxManager {
public:
    static constexpr double GUARD_SECONDS { 0.1 };
    static constexpr double SHORT_GUARD_SECONDS { 0.05 };
    static constexpr const char* CLICK_NAME { "Click-Button" };


    FxManager();
    ~FxManager();
    FxManager(const FxManager&) = delete;
    FxManager& operator=(const FxManager&) = delete;

    // Where the player's settings are read; nothing given means the defaults of a new player.
    void SetSettings(const SoundSettings* settings) { m_settings = settings ? settings : &m_defaults; }

    void PlayFx(const SoundClip* clip, float volume = 1.0f, float delay = 0.0f, float pitch = 1.0f);
    void PlayClick() { PlayFx(clickButton, 1.0f, 0.0f, 1.0f); }
    void ClearSameTimeClips() { m_sameTimeClip.clear(); }

    // The link gesture's next note (LinkNotes::Next): dragCount steps on, wrapping past the
    // last note, and that note plays. -1 at the start of a game gives note 0.
    void PlayNextLinkNote(int& dragCount);
    // The merge chord for the current dragCount (LinkNotes::Chord), three notes at once.
    void PlayMergeChord(int dragCount);

    // Haptic taps, only while vibration is on.
    void LightImpact();
    void MediumImpact();

    void Update(double deltaSeconds);
    // Silences every player and forgets the guards (the clips' owner is going away, or the app).
    void StopAll();

    bool IsInSameTime(const SoundClip* clip) const;
    std::size_t PlayerCount() const { return m_players.size(); }

    std::vector<const SoundClip*> linkBlockSound;
    const SoundClip* mergeBlockSound { nullptr };
    const SoundClip* mergeBestSound { nullptr };
    const SoundClip* clickButton { nullptr };
    const SoundClip* freeCoin { nullptr };
    const SoundClip* outCoin { nullptr };
    const SoundClip* coinDummy { nullptr };
    const SoundClip* selectingSound { nullptr };
    const SoundClip* noPlace { nullptr };
    // Cleaned by finished players; nothing adds to it.
    std::vector<const SoundClip*> m_playingClip;

private:
    struct SameTime {
        const SoundClip* clip;
        double remaining;
    };

    double GuardTime(const SoundClip* clip) const;
    void Tap(HapticImpact strength);

    FixedSoundSettings m_defaults;
    const SoundSettings* m_settings { &m_defaults };
    // Each entry carries its own time left, so clearing the list also cancels the timers.
    std::vector<SameTime> m_sameTimeClip;
    std::vector<std::unique_ptr<FxSound>> m_players;
};

}

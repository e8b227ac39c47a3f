#include "app/FxManager.h"

#include "platform/Audio.h"
#include "puzzle/LinkNotes.h"

#include <algorithm>

namespace chainly {

FxManager::FxManager() = default;
FxManager::~FxManager() = default;

bool FxManager::IsInSameTime(const SoundClip* clip) const
{
    return std::any_of(m_sameTimeClip.begin(), m_sameTimeClip.end(), [&](const SameTime& s) { return s.clip == clip; });
}

double FxManager::GuardTime(const SoundClip* clip) const
{
    // Coin and selection sounds come in quick runs, so they may repeat sooner.
    const bool shortGuard = clip == freeCoin || clip == outCoin || clip == coinDummy || clip == selectingSound;
    return shortGuard ? SHORT_GUARD_SECONDS : GUARD_SECONDS;
}

void FxManager::PlayFx(const SoundClip* clip, float volume, float delay, float pitch)
{
    // No audio backend stands for a missing player template: nothing to play on.
    if (!Audio::IsInstalled() || !m_settings->IsFxOn() || !clip || IsInSameTime(clip))
        return;
    m_sameTimeClip.push_back({ clip, GuardTime(clip) });

    // The click's tap rides on its sound, so with effects off a click gives no tap either.
    if (clip->name == CLICK_NAME && m_settings->IsVibrationOn())
        Tap(HapticImpact::Light);

    auto player = std::make_unique<FxSound>(volume, pitch);
    player->Play(*clip);
    if (delay > 0.0f)
        player->FadeOutAfter(delay);
    m_players.push_back(std::move(player));
}

void FxManager::PlayNextLinkNote(int& dragCount)
{
    dragCount = LinkNotes::Next(dragCount, static_cast<int>(linkBlockSound.size()));
    if (dragCount < static_cast<int>(linkBlockSound.size()))
        PlayFx(linkBlockSound[dragCount], 1.0f, 0.0f, 1.0f);
}

void FxManager::PlayMergeChord(int dragCount)
{
    const int count = static_cast<int>(linkBlockSound.size());
    if (count == 0)
        return;
    for (int note : LinkNotes::Chord(dragCount, count))
        PlayFx(linkBlockSound[note], 1.0f, 0.0f, 1.0f);
}

void FxManager::LightImpact()
{
    if (m_settings->IsVibrationOn())
        Tap(HapticImpact::Light);
}

void FxManager::MediumImpact()
{
    if (m_settings->IsVibrationOn())
        Tap(HapticImpact::Medium);
}

void FxManager::Tap(HapticImpact strength)
{
    if (Haptics::IsInstalled())
        Haptics::Get().Impact(strength);
}

void FxManager::Update(double deltaSeconds)
{
    for (auto& s : m_sameTimeClip)
        s.remaining -= deltaSeconds;
    // A hair of slack so that a guard of 0.1 s is over after frames that sum to 0.1 s.
    std::erase_if(m_sameTimeClip, [](const SameTime& s) { return s.remaining <= 1e-9; });

    std::erase_if(m_players, [&](const std::unique_ptr<FxSound>& player) {
        if (player->Update(deltaSeconds))
            return false;
        auto it = std::find(m_playingClip.begin(), m_playingClip.end(), player->clip());
        if (it != m_playingClip.end())
            m_playingClip.erase(it);
        return true;
    });
}

void FxManager::StopAll()
{
    m_players.clear(); // each player stops its own voice
    m_sameTimeClip.clear();
    m_playingClip.clear();
}

}

#pragma once

#include "app/SoundClip.h"
#include "app/SoundSynth.h"

#include <deque>
#include <string>
#include <vector>

namespace chainly {

class BgmManager;
class FxManager;

// The game's sounds: rendered by SoundSynth at start-up, handed to the audio backend and
// set into the sound managers' fields. Every clip is our own, made from sine partials.
class SoundBank {
public:
    struct Rendered {
        std::string name;
        SoundSynth::Buffer pcm;
    };

    // The link scale: a major pentatonic from G4 over two and a half octaves, so the notes
    // climb as a chain grows and any three of them sound well together.
    static const std::vector<int>& LinkScale();

    // Every clip, in a fixed order: the link notes first, then the effects, the jingle and
    // the two music loops. Deterministic: the same samples on every run.
    static std::vector<Rendered> RenderAll();

    // Renders, loads into Audio and fills FxManager's and BgmManager's clip fields.
    void Load(FxManager& fx, BgmManager& bgm);

    const SoundClip* Find(const std::string& name) const;
    // Played once by the boot scene, when both sound settings are on.
    const SoundClip* jingle() const { return Find("Boot-Jingle"); }
    const std::deque<SoundClip>& clips() const { return m_clips; }

private:
    std::deque<SoundClip> m_clips; // a deque keeps the addresses the managers hold
};

}

#pragma once

#include "app/SoundClip.h"
#include "app/SoundRenderer.h"
#include "app/SoundSynth.h"
#include "ui/PopupSounds.h"

#include <deque>
#include <functional>
#include <memory>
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
    struct Recipe {
        std::string name;
        // A fresh render of the clip for each load (a long one keeps its progress inside).
        std::function<SoundRenderer::Job()> render;
    };
    // Rendering runs beside the first frames; two workers finish both music loops about together.
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads: the clips are rendered a slice a frame instead.
    static constexpr int RENDER_WORKERS { 0 };
#else
    static constexpr int RENDER_WORKERS { 2 };
#endif

    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The link scale: a major pentatonic from G4 over two and a half octaves, so the notes
    // climb as a chain grows and any three of them sound well together.
    static const std::vector<int>& LinkScale();

    // Every clip, in a fixed order: the link notes first, then the effects, the jingle and
    // the two music loops. Deterministic: the same samples on every run.
    static std::vector<Rendered> RenderAll();
    // How each clip of RenderAll is made, in its order.
    static const std::vector<Recipe>& Recipes();

    // Fills FxManager's and BgmManager's clip fields at once with clips not yet loaded, and
    // starts rendering them off this thread. Until a clip is loaded, effects asked of it play
    // nothing (a click still taps) and music asked of it starts when it is loaded.
    void StartLoading(FxManager& fx, BgmManager& bgm);
    // Loads into Audio the clips rendered since the last call; never waits. Once a frame.
    void LoadReady(BgmManager& bgm);
    bool IsLoaded() const;
    // Waits for the rest of the clips and loads them.
    void FinishLoading(BgmManager& bgm);
    // Renders and loads everything before it returns.
    void Load(FxManager& fx, BgmManager& bgm);

    const SoundClip* Find(const std::string& name) const;
    // Played once by the boot scene, when both sound settings are on.
    const SoundClip* jingle() const { return Find("Boot-Jingle"); }
    // The appear sound every popup shares.
    static constexpr const char* POPUP_OPEN_NAME = PopupSounds::APPEAR_CLIP;
    const SoundClip* popupOpen() const { return Find(POPUP_OPEN_NAME); }
    const std::deque<SoundClip>& clips() const { return m_clips; }

private:
    void LoadFinished(std::vector<SoundRenderer::Finished> finished, BgmManager& bgm);

    std::deque<SoundClip> m_clips; // a deque keeps the addresses the managers hold
    std::unique_ptr<SoundRenderer> m_renderer;
    int m_unloaded { 0 };
};

}

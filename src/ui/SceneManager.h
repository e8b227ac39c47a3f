#pragma once

#include "engine/Scope.h"
#include "engine/ViewRef.h"

#include <memory>
#include <optional>
#include <vector>

namespace chainly {

class Scene;
class Stage;
class View;

// Shows one scene at a time under its layer ("Scenes"), switching with a cross-fade: the new scene is built
// at once and fades in over the old one, in real time (a paused game still switches); touches are swallowed
// until the fade ends; then the old scene's scope is closed and its subtree destroyed.
//
// A switch asked for during a fade waits for it to end; a later ask replaces a waiting one (which is then
// dropped without ever entering), so only the newest destination is shown.
class SceneManager {
public:
    static constexpr float DEFAULT_FADE_SECONDS = 0.3f;

    SceneManager(Stage& stage, View& parent);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // A fade of 0 switches at once (when nothing is fading).
    void Show(std::unique_ptr<Scene> scene, float fadeSeconds = DEFAULT_FADE_SECONDS);

    // The scene shown, or the one fading in.
    Scene* Current() const { return m_current.get(); }
    bool IsTransitioning() const { return m_leaving != nullptr || m_fading; }
    bool HasPending() const { return m_pending.has_value(); }
    View& Layer() const { return *m_layer; }

    // The back key for the current scene; swallowed during a fade.
    void OnBackKey();

private:
    struct Request {
        std::unique_ptr<Scene> scene;
        float fadeSeconds { 0.0f };
    };
    void Begin(Request request);
    void Finish();
    void SetInputLocked(bool locked);

    Stage& m_stage;
    View* m_layer { nullptr };
    ViewRef m_layerRef; // the stage may go first
    View* m_inputLock { nullptr };
    Scope m_scope;
    std::unique_ptr<Scene> m_current;
    std::unique_ptr<Scene> m_leaving;
    std::optional<Request> m_pending;
    // Scenes that have gone are freed between frames, never inside their own callback.
    std::vector<std::unique_ptr<Scene>> m_retired;
    bool m_fading { false };
};

}

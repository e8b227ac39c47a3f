#pragma once

#include "engine/Scope.h"
#include "engine/ViewRef.h"

#include <memory>
#include <string>

namespace chainly {

class Stage;
class View;

// One screen of the game (boot, main panel, game). While shown it owns a full-canvas subtree under the
// scene layer and a Scope for its timers, tweens, hooks, connections and late answers; the SceneManager
// makes both when the scene comes in and closes and destroys both when it has gone.
class Scene {
public:
    explicit Scene(std::string name);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    // The scene's subtree and scope, from Enter until the transition away from it has ended (the scope then
    // stays, closed, so a late call through it does nothing).
    View* Root() const { return m_root.Get(); }
    Scope& GetScope() const { return *m_scope; }
    bool IsMounted() const { return m_scope && !m_scope->IsClosed(); }

    // The scene comes in: its root and scope exist; build the views here (they fade in after).
    virtual void Enter() { }
    // The transition away begins: the scene no longer takes input; its scope closes when the fade ends.
    virtual void Exit() { }
    // The back key when no popup or panel takes it.
    virtual void OnBackKey() { }

private:
    friend class SceneManager;
    void Mount(Stage& stage, View& layer);
    void Unmount();

    std::string m_name;
    ViewRef m_root;
    std::unique_ptr<Scope> m_scope;
};

}

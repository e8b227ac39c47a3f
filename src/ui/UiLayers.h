#pragma once

#include "ui/BackKeyStack.h"
#include "ui/PopupLayer.h"
#include "ui/SceneManager.h"

namespace chainly {

class Stage;

// The screens' layers on a stage, bottom to top: the scenes, then the popups; and the one back-key stack
// the stage's back key walks (the top popup, else a shown panel, else the current scene, or the exit
// question once a PopupController runs over the layers).
class UiLayers {
public:
    explicit UiLayers(Stage& stage);

    SceneManager& Scenes() { return m_scenes; }
    PopupLayer& Popups() { return m_popups; }
    BackKeyStack& BackKeys() { return m_backKeys; }

private:
    // Declared in this order so the back-key stack outlives every popup registered on it.
    BackKeyStack m_backKeys;
    SceneManager m_scenes;
    PopupLayer m_popups;
};

}

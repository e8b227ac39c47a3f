#pragma once

#include "engine/Scope.h"
#include "engine/ViewRef.h"

#include <deque>
#include <memory>
#include <vector>

namespace chainly {

class BackKeyStack;
class PopupCommon;
class PopupSounds;
class Stage;
class View;

// The layer of popups above the scenes ("Popups"). Popups open on top of one another; a modal blocker
// ("ModalBlocker") sits right behind the top popup and swallows touches meant for what lies below; while
// any popup opens or closes, an input lock ("InputLock") over the whole layer swallows every touch and the
// back key. Animations run in real time, so popups open over a paused game.
//
// Popups that follow one another go through Enqueue: each opens once no popup is on screen any more.
class PopupLayer {
public:
    static constexpr float OPEN_SECONDS = 0.25f;
    static constexpr float CLOSE_SECONDS = 0.15f;

    PopupLayer(Stage& stage, View& parent, BackKeyStack& backKeys);
    ~PopupLayer();
    PopupLayer(const PopupLayer&) = delete;
    PopupLayer& operator=(const PopupLayer&) = delete;

    // Opens at once, above every popup on screen.
    template <class T>
    T& Open(std::unique_ptr<T> popup)
    {
        T& opened = *popup;
        OpenPopup(std::move(popup));
        return opened;
    }
    // Opens when no popup is on screen, after those asked for earlier.
    void Enqueue(std::unique_ptr<PopupCommon> popup);

    // Popups on screen: opening, open or closing.
    std::size_t ShownCount() const { return m_popups.size(); }
    std::size_t QueuedCount() const { return m_queue.size(); }
    // The topmost popup that is not closing.
    PopupCommon* Top() const;
    bool IsAnimating() const;

    View& Layer() const { return *m_layer; }
    Stage& GetStage() const { return m_stage; }
    BackKeyStack& BackKeys() const { return m_backKeys; }
    PopupSounds* Sounds() const { return m_sounds; }
    void SetSounds(PopupSounds* sounds) { m_sounds = sounds; }

private:
    friend class PopupCommon;
    void OpenPopup(std::unique_ptr<PopupCommon> popup);
    // The open or close animation of the popup's root.
    void Animate(PopupCommon& popup, bool opening);
    void Gone(PopupCommon& popup);
    void Arrange();

    Stage& m_stage;
    BackKeyStack& m_backKeys;
    PopupSounds* m_sounds { nullptr };
    View* m_layer { nullptr };
    ViewRef m_layerRef; // the stage may go first
    View* m_blocker { nullptr };
    View* m_inputLock { nullptr };
    // The layer's own animations: a popup that closes its own scope still animates out.
    Scope m_scope;
    std::vector<std::unique_ptr<PopupCommon>> m_popups; // bottom to top
    std::deque<std::unique_ptr<PopupCommon>> m_queue;
    // Popups that have gone are freed between frames, never inside their own callback.
    std::vector<std::unique_ptr<PopupCommon>> m_retired;
};

}

#pragma once

#include "engine/CallHandle.h"
#include "engine/Scope.h"
#include "engine/TweenRef.h"
#include "engine/ViewRef.h"
#include "ui/BackManager.h"
#include "ui/PopupSounds.h"

#include <functional>
#include <memory>
#include <string>

namespace chainly {

class LmAutoLoader;
class PopupLayer;
class View;

// The base of every popup. While open it owns a full-canvas subtree in the popup layer and a Scope; both
// are made when it opens and closed and destroyed when its close animation ends. It is a back-key target
// from opening until it ends; while popups animate the key does nothing.
//
// Close(isSound): the click sound, then the close callback (which may open the next popup, shown above, or
// configure this one again), then its holder is hidden, which ends the popup: it leaves the back-key
// registry at once and animates out. A popup opened without a holder ends itself. Closing a popup that is
// closing or closed does nothing.
class PopupCommon : public BackManager {
public:
    enum class State { Waiting, Opening, Open, Closing, Closed };

    explicit PopupCommon(std::string name);
    ~PopupCommon() override;

    const std::string& Name() const { return m_name; }
    State GetState() const { return m_state; }
    bool IsAnimating() const { return m_state == State::Opening || m_state == State::Closing; }
    // The popup's subtree and scope, from OnOpen on (the scope stays, closed, once the popup has gone).
    View* Root() const { return m_root.Get(); }
    Scope& GetScope() const { return *m_scope; }
    // The holder that made this view, while it is shown with it.
    LmAutoLoader* Holder() const { return m_holder; }
    // Hides or shows the view itself, not its holder: a hidden popup stays open and keeps the back key.
    void SetViewVisible(bool visible);

    void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void SetAudioClip(std::string clip) { m_audioClip = std::move(clip); }

    void Close(bool isSound);
    void Close() { Close(true); }
    // The appear sound, when there is a clip and a sound player.
    void PlayPop();

    // Swallowed while the popup animates.
    void OnBackKey() override;

protected:
    // The popup opens: its root and scope exist; build the views here. The open animation follows.
    virtual void OnOpen() { }

private:
    friend class LmAutoLoader;
    friend class PopupLayer;
    void Mount(PopupLayer& layer, View& parent);
    void Opened();
    // Leaves the back-key registry and animates out; runs no callback.
    void End();
    void Finished();

    std::string m_name;
    std::string m_audioClip { PopupSounds::APPEAR_CLIP };
    std::function<void()> m_callback;
    State m_state { State::Waiting };
    // Inside Close's callback: a second Close from it does nothing.
    bool m_closing { false };
    PopupLayer* m_layer { nullptr };
    LmAutoLoader* m_holder { nullptr };
    ViewRef m_root;
    std::unique_ptr<Scope> m_scope;
    TweenRef m_animation;
    CallHandle m_start;
};

}

#pragma once

#include "engine/CallHandle.h"

#include <functional>
#include <vector>

namespace chainly {

class BackManager;
class Stage;

// The registry the back key walks (`m_activeList`, in order of registration, the last the top) and the
// dispatch over it. The key goes to the newest registered popup, shown or hidden; with no popup, to the
// newest panel whose object is shown; with neither, to onUnclaimed (the exit question). The chosen entry
// alone hears it: one that ignores it (a disabled or hidden back button) does not pass it down.
class BackKeyStack {
public:
    BackKeyStack() = default;
    ~BackKeyStack();
    BackKeyStack(const BackKeyStack&) = delete;
    BackKeyStack& operator=(const BackKeyStack&) = delete;

    // Takes the stage's back key until this stack is destroyed (the stage outlives it) and dispatches it
    // once, in the frame in which the key was released.
    void Install(Stage& stage);

    // The key was released; the dispatch runs in this frame's AfterInput step.
    void Release() { m_released = true; }
    // Dispatches at once.
    void Press();
    // The entry the key would go to now, or nothing.
    BackManager* Top() const;
    std::size_t Count() const { return m_activeList.size(); }
    const std::vector<BackManager*>& Entries() const { return m_activeList; }

    // While held (popups animating, as touches are held) the key is swallowed.
    void SetHeld(bool held) { m_held = held; }
    bool IsHeld() const { return m_held; }

    std::function<void()> onUnclaimed;

private:
    friend class BackManager;
    void Add(BackManager& entry);
    void Remove(BackManager& entry);

    std::vector<BackManager*> m_activeList;
    Stage* m_stage { nullptr };
    CallHandle m_dispatch;
    bool m_released { false };
    bool m_held { false };
};

}

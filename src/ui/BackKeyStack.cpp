/*
 * Routes a released back key to one registered entry. The stage's onBackKey sets m_released; the
 * AfterInput hook clears it and calls Press, which asks Top for the receiver.
 */
#include "ui/BackKeyStack.h"

#include "engine/Stage.h"
#include "ui/BackManager.h"

#include <algorithm>

namespace chainly {

BackKeyStack::~BackKeyStack()
{
    // Entries may outlive the stack: with m_stack cleared, their destructors do not call Remove on
    // it.
    for (BackManager* entry : m_activeList)
        entry->m_stack = nullptr;
    m_dispatch.Cancel();
    if (m_stage)
        m_stage->onBackKey = nullptr;
}

void BackKeyStack::Install(Stage& stage)
{
    m_stage = &stage;
    stage.onBackKey = [this] { Release(); };
    m_dispatch.Cancel();
    m_dispatch = stage.AddFrameHook(FramePhase::AfterInput, [this] {
        if (!m_released)
            return;
        // Cleared before Press, so a release signalled by the click's own handler is kept for a
        // later dispatch.
        m_released = false;
        Press();
    });
}

void BackKeyStack::Add(BackManager& entry)
{
    m_activeList.push_back(&entry);
    entry.m_stack = this;
}

void BackKeyStack::Remove(BackManager& entry)
{
    std::erase(m_activeList, &entry);
    entry.m_stack = nullptr;
}

BackManager* BackKeyStack::Top() const
{
    // Searched from the back: with popup A, popup B and panel C registered in that order, B is
    // chosen.
    auto popup = std::find_if(m_activeList.rbegin(), m_activeList.rend(), [](BackManager* e) { return !e->IsCanvas(); });
    if (popup != m_activeList.rend())
        return *popup;
    auto panel = std::find_if(m_activeList.rbegin(), m_activeList.rend(), [](BackManager* e) { return e->IsObjectActive(); });
    return panel != m_activeList.rend() ? *panel : nullptr;
}

void BackKeyStack::Press()
{
    if (m_held)
        return;
    if (BackManager* top = Top())
        top->OnBackKey();
    else if (onUnclaimed)
        onUnclaimed();
}

}

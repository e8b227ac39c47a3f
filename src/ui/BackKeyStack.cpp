#include "ui/BackKeyStack.h"

#include "engine/Stage.h"
#include "ui/BackManager.h"

#include <algorithm>

namespace chainly {

BackKeyStack::~BackKeyStack()
{
    for (BackManager* entry : m_entries)
        entry->m_stack = nullptr;
    if (m_stage)
        m_stage->onBackKey = nullptr;
}

void BackKeyStack::Install(Stage& stage)
{
    m_stage = &stage;
    stage.onBackKey = [this] { Press(); };
}

void BackKeyStack::Add(BackManager& entry)
{
    m_entries.push_back(&entry);
    entry.m_stack = this;
}

void BackKeyStack::Remove(BackManager& entry)
{
    std::erase(m_entries, &entry);
    entry.m_stack = nullptr;
}

BackManager* BackKeyStack::Top() const
{
    auto popup = std::find_if(m_entries.rbegin(), m_entries.rend(), [](BackManager* e) { return !e->IsCanvas(); });
    if (popup != m_entries.rend())
        return *popup;
    auto panel = std::find_if(m_entries.rbegin(), m_entries.rend(), [](BackManager* e) { return e->IsObjectActive(); });
    return panel != m_entries.rend() ? *panel : nullptr;
}

void BackKeyStack::Press()
{
    if (BackManager* top = Top())
        top->OnBackKey();
    else if (onUnclaimed)
        onUnclaimed();
}

}

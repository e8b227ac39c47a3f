/*
 * Keeps a popup listed in its LmPopupList from Start until it closes or is destroyed. isClosed is
 * final: once Leave sets it, Start and Close do nothing.
 */
#include "ui/LmPopup.h"

#include "ui/LmPopupList.h"

#include <algorithm>

namespace chainly {

LmPopup::LmPopup(LmPopupList& list, std::string name)
    : View(std::move(name))
    , m_list(&list)
{
}

LmPopup::~LmPopup()
{
    Leave();
}

void LmPopup::Start()
{
    if (m_started || isClosed || !m_list)
        return;
    m_started = true;
    m_list->listPopup.push_back(this);
}

void LmPopup::Leave()
{
    if (isClosed)
        return;
    isClosed = true;
    if (m_list)
        std::erase(m_list->listPopup, this);
}

void LmPopup::Close()
{
    if (isClosed)
        return;
    // Leaves the list first, so the list no longer holds a popup that is being destroyed.
    Leave();
    SetVisible(false);
    Destroy();
}

}

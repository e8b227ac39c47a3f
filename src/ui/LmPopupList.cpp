/*
 * Sends the back key to the newest popup and unlinks the remaining popups when the list dies
 * first.
 */
#include "ui/LmPopupList.h"

#include "ui/LmPopup.h"

namespace chainly {

LmPopupList::~LmPopupList()
{
    for (LmPopup* popup : listPopup)
        popup->m_list = nullptr;
}

void LmPopupList::Start(LmPopup& popup)
{
    popup.Start();
}

void LmPopupList::BackButtonPressed()
{
    if (!listPopup.empty())
        listPopup.back()->OnBackButtonPressed();
}

}

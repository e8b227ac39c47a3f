#pragma once

#include "engine/View.h"

namespace chainly {

class LmPopupList;

// The library's self-registering popup, for popups made at run time from a prefab (LmPopupList::Create):
// it joins its list when it starts and leaves it once, when it closes or is destroyed. Each concrete
// popup says what the back key does. The game's own popups are built on PopupCommon instead.
class LmPopup : public View {
public:
    LmPopup(LmPopupList& list, std::string name = {});
    ~LmPopup() override;

    bool IsClosed() const { return isClosed; }
    // Leaves the list, hides and destroys this popup; a second call does nothing.
    virtual void Close();
    virtual void OnBackButtonPressed() = 0;

protected:
    // The start step: joins the end of the list. Overrides call it.
    virtual void Start();

private:
    friend class LmPopupList;
    void Leave();

    LmPopupList* m_list;
    bool isClosed { false };
    bool m_started { false };
};

}

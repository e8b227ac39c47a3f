#pragma once

#include "engine/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace chainly {

class LmPopup;

// The open LmPopups of one screen, in order of start (`listPopup`); the back key goes to the last.
class LmPopupList {
public:
    LmPopupList() = default;
    ~LmPopupList();
    LmPopupList(const LmPopupList&) = delete;
    LmPopupList& operator=(const LmPopupList&) = delete;

    // Makes the popup from its prefab under `parent`, filling it at scale 1 and position 0, and starts it.
    template <class T>
    T* Create(const std::function<std::unique_ptr<T>()>& prefab, View& parent)
    {
        std::unique_ptr<T> made = prefab ? prefab() : nullptr;
        if (!made)
            return nullptr;
        T* popup = made.get();
        parent.AddChild(std::move(made));
        popup->SetScale(1.0f);
        popup->SetPosition({ 0.0f, 0.0f });
        popup->SetAnchor({ 0.5f, 0.5f });
        popup->SetSize(parent.Size());
        Start(*popup);
        return popup;
    }

    std::size_t GetPopupCount() const { return listPopup.size(); }
    // The last popup's own back action; nothing with no popup open.
    void BackButtonPressed();

private:
    friend class LmPopup;
    void Start(LmPopup& popup);

    std::vector<LmPopup*> listPopup;
};

}

#pragma once

#include "engine/ViewRef.h"

namespace chainly {

class BackKeyStack;
class Button;
class View;

// A target of the back key: a popup, or a full-screen panel (`m_isCanvas`). While it is the chosen top
// entry of its BackKeyStack the key performs its back button's click. Unregisters itself when destroyed.
class BackManager {
public:
    explicit BackManager(bool isCanvas = false);
    virtual ~BackManager();
    BackManager(const BackManager&) = delete;
    BackManager& operator=(const BackManager&) = delete;

    bool IsCanvas() const { return m_isCanvas; }

    // The button the back key clicks; none, hidden (its own flag) or not interactable: the key does nothing.
    void SetBackButton(Button* button);
    Button* BackButton() const;
    // A panel takes the key only while this view is shown (its own flag); popups take it even hidden.
    void SetObject(const View& view);
    bool IsObjectActive() const;

    // Joins the end of the stack (the new top); leaves any stack it was on.
    void Register(BackKeyStack& stack);
    void Unregister();
    bool IsRegistered() const { return m_stack != nullptr; }

    // What the key does when this entry is chosen: clicks the back button, as a tap on it would.
    virtual void OnBackKey();

private:
    friend class BackKeyStack;

    bool m_isCanvas { false };
    ViewRef m_button;
    ViewRef m_object;
    BackKeyStack* m_stack { nullptr };
};

}

/*
 * Ties a popup or panel to a BackKeyStack and turns the key into a click on its back button. The
 * button and the object are weak references, so a view that has gone counts as none.
 */
#include "ui/BackManager.h"

#include "engine/Button.h"
#include "ui/BackKeyStack.h"

namespace chainly {

BackManager::BackManager(bool isCanvas)
    : m_isCanvas(isCanvas)
{
}

BackManager::~BackManager()
{
    Unregister();
}

void BackManager::SetBackButton(Button* button)
{
    m_button = button ? button->WeakRef() : ViewRef {};
}

Button* BackManager::BackButton() const
{
    return m_button.As<Button>();
}

void BackManager::SetObject(const View& view)
{
    m_object = view.WeakRef();
}

bool BackManager::IsObjectActive() const
{
    View* object = m_object.Get();
    return object && object->IsVisible();
}

void BackManager::Register(BackKeyStack& stack)
{
    // Leaving first keeps the entry listed once; registering again on the same stack moves it to
    // the top.
    Unregister();
    stack.Add(*this);
}

void BackManager::Unregister()
{
    if (m_stack)
        m_stack->Remove(*this);
}

void BackManager::OnBackKey()
{
    Button* button = BackButton();
    if (!button || !button->IsVisible() || !button->IsInteractable())
        return;
    button->ClickEvent(TouchEvent { button->CanvasCenter(), button->CanvasCenter(), {}, button, false });
}

}

/*
 * Switches already built overlay views on and off for the item modes and fills in their colours
 * and texts. Show and HideAll go through Set, which alone handles missing views and fades, while
 * the two hint methods only refresh content inside the bottom strip. The view pointers are the
 * copy taken by Bind, so Bind has to come before any other call.
 */
#include "puzzle/ItemOverlay.h"

#include "engine/TextView.h"
#include "engine/TweenManager.h"
#include "engine/View.h"
#include "puzzle/Static.h"
#include "ui/TermLabel.h"

#include <cmath>

namespace chainly {

namespace {

    constexpr float FADE_IN_SECONDS { 0.15f };

    // These accents repeat the title bar colours in ItemOverlayLayout.cpp, so change both together
    // or frame and bar will differ.
    Color LineColor(ItemMode mode)
    {
        switch (mode) {
        case ItemMode::Switch:
            return Color::Hex(0x4FC3F7);
        case ItemMode::Hammer:
            return Color::Hex(0xFF9A4D);
        case ItemMode::Undo:
            return Color::Hex(0xB48CFF);
        }
        return Color::White();
    }

}

void ItemOverlay::Set(View* view, bool on)
{
    if (!view)
        return;
    // A view that is already visible is left alone, so calling Show twice does not restart its
    // fade.
    if (on && !view->IsVisible()) {
        // A short fade so the mode change reads as one move; input is not held by it.
        view->SetAlpha(0.0f);
        m_tweens.FadeGroup(*view, 1.0f, FADE_IN_SECONDS).SetTarget(*view);
    } else if (!on) {
        // Stops a fade still under way and restores full alpha, so the view is not left half
        // transparent while hidden.
        m_tweens.KillTarget(*view);
        view->SetAlpha(1.0f);
    }
    view->SetVisible(on);
}

void ItemOverlay::Show(ItemMode mode)
{
    Set(m_views.imageUsingItemSwitchTop, mode == ItemMode::Switch);
    Set(m_views.imageUsingItemHammerTop, mode == ItemMode::Hammer);
    Set(m_views.imageUsingItemUnDoTop, mode == ItemMode::Undo);
    Set(m_views.imageUsingItemBottom, true);
    Set(m_views.imageUsingItemLine, true);
    if (m_views.imageUsingItemLine)
        m_views.imageUsingItemLine->SetColor(LineColor(mode));
    if (mode != ItemMode::Hammer)
        Set(m_views.imageUsingItemHammerDesc, false);
    Set(m_views.imageUsingItemUnDoDesc, mode == ItemMode::Undo);
    if (m_views.textUsingItemHint)
        m_views.textUsingItemHint->SetVisible(mode == ItemMode::Switch);
}

void ItemOverlay::ShowSwitchHint(std::size_t picked)
{
    if (m_views.usingItemHintTerm)
        m_views.usingItemHintTerm->Set(picked == 0 ? "Ui_SwitchPickFirst" : "Ui_SwitchPickSecond");
}

void ItemOverlay::ShowHammerHint(int nextStartPower, Color first, Color second)
{
    if (m_views.imageRemoveBlock)
        m_views.imageRemoveBlock->SetColor(first);
    // A start power of 0 gives 2^1 = 2 here and 2^2 = 4 on the second tile.
    if (m_views.textRemoveBlock)
        m_views.textRemoveBlock->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, nextStartPower + 1)));
    if (m_views.imageRemoveBlock2)
        m_views.imageRemoveBlock2->SetColor(second);
    if (m_views.textRemoveBlock2)
        m_views.textRemoveBlock2->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, nextStartPower + 2)));
    Set(m_views.imageUsingItemHammerDesc, true);
}

void ItemOverlay::HideAll()
{
    // The switch hint text is not listed because it is a child of the bottom strip and disappears
    // with it.
    for (View* view : { m_views.imageUsingItemSwitchTop, m_views.imageUsingItemHammerTop, m_views.imageUsingItemUnDoTop,
             m_views.imageUsingItemBottom, m_views.imageUsingItemLine, m_views.imageUsingItemHammerDesc,
             m_views.imageUsingItemUnDoDesc })
        Set(view, false);
}

}

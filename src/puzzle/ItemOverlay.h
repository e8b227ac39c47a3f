#pragma once

#include "engine/Color.h"
#include "puzzle/PuzzleViews.h"

#include <cstddef>

namespace chainly {

class TweenManager;

enum class ItemMode { Switch, Hammer, Undo };

// Shows and hides the item overlays by mode, as the board's item flags change: each mode's title bar,
// the shared bottom strip and board frame, and the descriptions. Any overlay the layout lacks is skipped.
class ItemOverlay {
public:
    explicit ItemOverlay(TweenManager& tweens)
        : m_tweens(tweens)
    {
    }
    void Bind(const PuzzleViews& views) { m_views = views; }

    // Entering a mode; the hammer leaves its description as it is (the hint shows it).
    void Show(ItemMode mode);
    // The two smallest numbers new blocks can have, as samples of what the hammer is for.
    void ShowHammerHint(int nextStartPower, Color first, Color second);
    // The switch's prompt for its first or second block.
    void ShowSwitchHint(std::size_t picked);
    // Leaving item mode: every overlay off.
    void HideAll();

private:
    void Set(View* view, bool on);

    TweenManager& m_tweens;
    PuzzleViews m_views;
};

}

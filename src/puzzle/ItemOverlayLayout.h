#pragma once

#include "puzzle/PuzzleViews.h"
#include "ui/TermLabel.h"

#include <memory>
#include <vector>

namespace chainly {

class Button;
class Localization;
class TweenManager;
class View;

// Builds the item overlays over the game panel: a title bar per item over the score, a strip over
// the item buttons with the description, cancel and (for the undo) confirm keys, a frame round the
// board, and the hammer over the board. The board between them stays visible and takes taps.
class ItemOverlayLayout {
public:
    struct Built {
        Button* buttonCancelUsingItem { nullptr };
        Button* buttonTouchUnDo { nullptr };
    };

    // `panel` is the game panel (canvas units), `board` the scaled board whose space the blocks share.
    // Fills the overlay views of `views`; everything starts hidden. The worded labels' bindings go into `terms`.
    static Built Build(View& panel, View& board, TweenManager& tweens, PuzzleViews& views, Localization& localization,
        std::vector<std::unique_ptr<TermLabel>>& terms);
};

}

#pragma once

#include "puzzle/PuzzleManager.h"
#include "ui/TermLabel.h"

#include <memory>
#include <vector>

namespace chainly {

class Block;
class BurstEffect;
class Button;
class Localization;
class TextView;
class TweenManager;
class View;

// Builds the game panel over its own background panel: the framed 5 x 8 board with its blocks, effects and
// guide lines, the home key, the score and best-score displays with the next-number badge, the coin counter,
// the item prices and the video reward, the veil of an ended board and the item overlays. Everything is
// drawn by the program.
class BoardLayout {
public:
    // Board container scale on the 720 x 1280 canvas and its centre line.
    static constexpr float BOARD_SCALE { 0.8f };
    static constexpr float BOARD_Y { -30.0f };

    struct Built {
        View* gameBgPanel { nullptr };
        View* gamePanel { nullptr };
        Button* buttonHome { nullptr };
        View* board { nullptr };
        PuzzleViews views;
        std::vector<Block*> blocks;
        std::vector<BurstEffect*> effects;
        Button* buttonNewGame { nullptr };
        View* objcGameOver { nullptr };
        // The item keys, and the item overlays' cancel and undo-confirm keys.
        Button* buttonItemHammer { nullptr };
        Button* buttonItemSwitch { nullptr };
        Button* buttonItemUndo { nullptr };
        // The free-coin key: coins for a video.
        Button* buttonVideoReward { nullptr };
        Button* buttonCancelUsingItem { nullptr };
        Button* buttonTouchUnDo { nullptr };
        // The bindings that keep every worded label in the current language; they live as long as the labels.
        std::vector<std::unique_ptr<TermLabel>> terms;
    };

    // `palette` is the board's colour table (PuzzleManager.blockColor), which the blocks keep.
    static Built Build(View& parent, TweenManager& tweens, const std::vector<Color>& palette, Localization& localization);
};

}

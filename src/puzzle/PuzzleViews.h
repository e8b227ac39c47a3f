#pragma once

namespace chainly {

class CoinAnimator;
class ExplosionEffect;
class HammerAnimator;
class TermLabel;
class TextView;
class View;

// The views the board drives, all made by the layout. Any of them may be missing (a headless
// fixture, a panel not built yet); the board then skips that display.
struct PuzzleViews {
    View* parentBlocks { nullptr };   // the blocks' container, also the board rectangle for pointer positions
    View* parentTextCheer { nullptr }; // five cheer images, combo levels 1..5
    View* imageNextNumber { nullptr };
    TextView* textNextNumber { nullptr };
    View* objcNextUnlimited { nullptr };
    TextView* textLinkCount { nullptr };
    TermLabel* linkCountTerm { nullptr }; // writes textLinkCount in the current language
    TextView* textScore { nullptr };
    TextView* textBestScore { nullptr };
    TextView* textMainBestScore { nullptr };
    TextView* textMainBestNumber { nullptr };
    View* imageMainBestNumber { nullptr };
    View* objcUnlimited { nullptr };
    TextView* textItem1Count { nullptr };
    TextView* textItem2Count { nullptr };
    TextView* textItem3Count { nullptr };
    TextView* textVideoReward { nullptr };
    TextView* textMainVideoReward { nullptr };
    TextView* textGetAdReward { nullptr };
    TextView* textCoinCount { nullptr };
    TextView* textMainCoinCount { nullptr };
    ExplosionEffect* objcExplosion { nullptr };
    CoinAnimator* animatorGetCoin { nullptr };

    // The item overlays: a title bar per item, the shared bottom strip and frame round the board,
    // the descriptions, and the hammer's hint of the two smallest numbers new blocks bring.
    View* imageUsingItemSwitchTop { nullptr };
    View* imageUsingItemHammerTop { nullptr };
    View* imageUsingItemUnDoTop { nullptr };
    View* imageUsingItemBottom { nullptr };
    View* imageUsingItemLine { nullptr };
    View* imageUsingItemHammerDesc { nullptr };
    View* imageUsingItemUnDoDesc { nullptr };
    View* imageRemoveBlock { nullptr };
    TextView* textRemoveBlock { nullptr };
    View* imageRemoveBlock2 { nullptr };
    TextView* textRemoveBlock2 { nullptr };
    // What the strip asks for while no description is shown (the switch's two picks).
    TextView* textUsingItemHint { nullptr };
    TermLabel* usingItemHintTerm { nullptr };
    HammerAnimator* hammerAnimator { nullptr };
};

}

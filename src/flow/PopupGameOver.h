#pragma once

#include "ui/PopupGameOverBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace chainly {

class BlockTile;
class ExplosionEffect;
class Localization;
class PopupController;
class PuzzleRecord;
class TermLabel;
class TextView;
class View;
class Wallet;

// The end of a game: this game's best block beside the best ever, the score beside the best score, and
// the ways on: continue the same game for coins, replay, home, or share a screenshot.
class PopupGameOver : public PopupGameOverBase {
public:
    static constexpr const char* NAME = "PopupGameOver";
    // The screenshot share: runs `done` once the picture has been handed on (or could not be).
    using Share = std::function<void(std::function<void()> done)>;

    static constexpr Color LOW_RECORD { 83.0f / 255.0f, 124.0f / 255.0f, 1.0f, 1.0f };
    static constexpr Color NEW_RECORD { 1.0f, 83.0f / 255.0f, 98.0f / 255.0f, 1.0f };

    PopupGameOver(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups, Share share);
    ~PopupGameOver() override;

    // The continue price for a game whose best power is `power`: three times power × 10 + 170 from
    // power 9 on, else three times 250.
    static int ContinueNeedCoin(int power);

    void SetData(int power, const ColorList& colors) override;

    void OnContinue();
    void OnReplay();
    void OnGoToHome();
    void OnShare();

    BlockTile* imageBlockBg { nullptr };
    TextView* textNumber { nullptr };
    View* objcUnlimited { nullptr };
    BlockTile* imageBestBlockBg { nullptr };
    TextView* textBestBlockNumber { nullptr };
    View* objcBestUnlimited { nullptr };
    TextView* textScore { nullptr };
    TextView* textBestScore { nullptr };
    TextView* textContinueNeedCoin { nullptr };
    View* objcNewRecord { nullptr };
    View* objcLowRecord { nullptr };
    TextView* imageArrow { nullptr };
    ExplosionEffect* objcBestScore { nullptr };
    int needCount { 250 };
    bool isProcessing { false };

protected:
    void OnOpen() override;

private:
    void Apply();
    void ShowBlock(BlockTile& tile, TextView& number, View& unlimited, int power);

    PuzzleRecord& m_record;
    Wallet& m_wallet;
    Localization& m_localization;
    PopupController& m_popups;
    Share m_share;
    ColorList m_colors;
    int m_power { 1 };
    bool m_hasData { false };
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}

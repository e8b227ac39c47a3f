#pragma once

#include "ui/PopupReplayBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace chainly {

class BlockTile;
class Localization;
class PopupController;
class PuzzleRecord;
class StartBlock;
class TermLabel;
class TextView;
class Wallet;

// The start-number choice before a new game: a free start from 2 or, for coins, from a higher number
// below the best one reached. Confirming pays through the wallet and hands (start power, next-start
// power) to the opener; a choice the player cannot pay for says so in a message and changes nothing.
class PopupReplay : public PopupReplayBase {
public:
    static constexpr const char* NAME = "PopupReplay";
    static constexpr int BUTTON_COUNT { 6 };

    PopupReplay(PuzzleRecord& record, Wallet& wallet, Localization& localization, PopupController& popups);
    ~PopupReplay() override;

    // Before or after the popup opens.
    void SetData(const ColorList& colors, std::function<void(int)> getActionGetFreeCoin,
        std::function<void(int, int)> getActionGetStartPower) override;
    // The confirm button.
    void OnClickGetStart();

    std::vector<StartBlock*> listStartBlocks;
    BlockTile* imageBlockBg { nullptr };
    TextView* textNumber { nullptr };
    int getStartPower { 0 };
    int nextStartPower { 0 };
    int getNeedCoin { 0 };
    std::function<void(int, int)> actionGetStartPower;
    std::function<void(int)> actionGetFreeCoin;

protected:
    void OnOpen() override;

private:
    void Apply();
    void OnSelect(StartBlock& picked, int power, int needCoin);
    void ShowPreview(int power);
    void ArrangeButtons();

    PuzzleRecord& m_record;
    Wallet& m_wallet;
    Localization& m_localization;
    PopupController& m_popups;
    ColorList m_colors;
    bool m_hasData { false };
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}

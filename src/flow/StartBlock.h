#pragma once

#include "engine/Button.h"
#include "engine/Color.h"

#include <functional>
#include <vector>

namespace chainly {

class BlockTile;
class TextView;

// One button of the start-number choice: a block of the power offered, its price under it, a frame
// when selected and, on the last button, a special mark.
class StartBlock : public Button {
public:
    static constexpr float SIZE { 128.0f };

    // `hasPrice`: the first button is free and has no price label.
    explicit StartBlock(bool hasPrice, std::string name = {});

    // The price follows from the place and the power (StartNumberRules).
    void SetData(int getIndex, int getPower, const std::vector<Color>& colors, std::function<void(int, int)> getActionSelect);
    // A tap: selects this button (the popup clears the others) and reports (power, needCoin).
    void OnClickSelect();
    void OnSelect(bool isEnable);
    void OnEnableSpecial(bool isEnable);

    bool isSelect { false };
    int index { 0 };
    int power { 1 };
    int needCoin { 0 };
    std::function<void(int, int)> actionSelect;

    BlockTile* imageBlockBg { nullptr };
    TextView* textNumber { nullptr };
    TextView* textNeedCoin { nullptr };
    View* objcSpecial { nullptr };
    View* objcSelect { nullptr };
};

}

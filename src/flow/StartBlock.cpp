/*
 * Builds one selectable block with its number, frame, optional price tag and star mark, then lets
 * its owner fill and switch them. SetData stores the offer and derives the price; a tap runs
 * OnClickSelect, which frames the block and hands power and price to the stored callback. A block
 * changes only its own state, so keeping a single one selected is the job of the callback's owner.
 */
#include "flow/StartBlock.h"

#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "flow/StartNumberRules.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/RoundedFrame.h"
#include "puzzle/Static.h"

#include <cmath>

namespace chainly {

StartBlock::StartBlock(bool hasPrice, std::string name)
    : Button(std::move(name))
{
    // The extra 44 leaves room for the price tag below; frame and tile are raised by half of it,
    // 22, to sit in the upper square.
    SetSize({ SIZE, SIZE + 44.0f });
    SetColor(Color::Clear());
    auto* frame = Add<RoundedFrame>("ObjcSelect", 6.0f, 30.0f);
    frame->SetPosition({ 0.0f, 22.0f });
    frame->SetSize({ SIZE + 16.0f, SIZE + 16.0f });
    frame->SetColor(BlockPalette::GOLD);
    frame->SetTouchable(false);
    frame->SetVisible(false);
    objcSelect = frame;

    imageBlockBg = Add<BlockTile>("ImageBlockBg");
    imageBlockBg->SetPosition({ 0.0f, 22.0f });
    imageBlockBg->SetSize({ SIZE - 8.0f, SIZE - 8.0f });
    imageBlockBg->SetCornerRadius(24.0f);
    imageBlockBg->SetTouchable(false);
    textNumber = PanelStyle::Label(*imageBlockBg, "TextNumber", 50.0f, { 0.0f, 2.0f }, { SIZE - 26.0f, 64.0f });

    // Without a price textNeedCoin stays null, which SetData checks before using it.
    if (hasPrice) {
        ImageView* tag = PanelStyle::Card(*this, "Price", { 0.0f, -SIZE * 0.5f - 8.0f }, { SIZE, 38.0f }, 19.0f, PanelStyle::CARD_LIGHT);
        ImageView* coin = PanelStyle::Card(*tag, "Coin", { -40.0f, 0.0f }, { 26.0f, 26.0f }, 0.0f, Color::White());
        coin->SetPicture(Picture::FromFile("icons/coin.svg"));
        textNeedCoin = PanelStyle::Label(*tag, "TextNeedCoin", 24.0f, { 12.0f, 0.0f }, { 80.0f, 32.0f }, BlockPalette::GOLD);
    }
    ImageView* special = PanelStyle::Card(*this, "ObjcSpecial", { SIZE * 0.38f, SIZE * 0.5f + 14.0f }, { 46.0f, 46.0f }, 23.0f,
        BlockPalette::GOLD);
    ImageView* star = PanelStyle::Card(*special, "Star", { 0.0f, 0.0f }, { 30.0f, 30.0f }, 0.0f, BlockPalette::BACKGROUND);
    star->SetPicture(Picture::FromFile("icons/star.svg"));
    special->SetVisible(false);
    objcSpecial = special;

    SetOnClick([this] { OnClickSelect(); });
}

void StartBlock::SetData(int getIndex, int getPower, const std::vector<Color>& colors, std::function<void(int, int)> getActionSelect)
{
    index = getIndex;
    power = getPower;
    // Reads index and power, so both must be set first.
    needCoin = StartNumberRules::NeedCoinOf(index, power);
    actionSelect = std::move(getActionSelect);
    imageBlockBg->SetColor(BlockPalette::ColorOf(colors, power));
    textNumber->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, power)));
    if (textNeedCoin) {
        textNeedCoin->SetText(Static::FormatN0(static_cast<std::int64_t>(needCoin)));
        // The label's parent is the whole tag, so a price of 0 hides the background and coin along
        // with the text.
        textNeedCoin->Parent()->SetVisible(needCoin > 0);
    }
}

void StartBlock::OnClickSelect()
{
    // Selects before reporting, so the callback already finds isSelect true.
    OnSelect(true);
    if (actionSelect)
        actionSelect(power, needCoin);
}

void StartBlock::OnSelect(bool isEnable)
{
    isSelect = isEnable;
    objcSelect->SetVisible(isEnable);
}

void StartBlock::OnEnableSpecial(bool isEnable)
{
    objcSpecial->SetVisible(isEnable);
}

}

/*
 * Draws a ranking row whose value is a power of two, held as its exponent. The constructor hides
 * the inherited score text and puts a coloured block in its place, with a separate group of views
 * for the cap. SetData fills rank, own-row mark and person through the inherited setters, then
 * shows either the number or the cap group. Both visibilities are set on each call, so a row can
 * be bound to another player.
 */
#include "online/ListBlockRank.h"

#include "data/NumberFormat.h"
#include "data/PuzzleRecord.h"
#include "data/ShortNumber.h"
#include "engine/TextView.h"
#include "ui/PopupStyle.h"
#include "ui/ViewKit.h"

#include <cmath>

namespace chainly {

namespace {

    constexpr float BLOCK { 72.0f };
    constexpr float BLOCK_X { ListRank::WIDTH * 0.5f - 58.0f };

}

ListBlockRank::ListBlockRank(Localization& localization, const LoginData& login, std::string name)
    : ListRank(localization, login, std::move(name))
{
    // The block stands where a score row has its score; the count of capped blocks goes left of it.
    textScore->SetVisible(false);
    imageBlockBg = ViewKit::Card(*this, "ImageBlockBg", { BLOCK_X, 0.0f }, { BLOCK, BLOCK }, 16.0f, Color::White());
    textPower = ViewKit::Label(*imageBlockBg, "TextPower", "", 32.0f, { 0.0f, 0.0f }, { BLOCK - 10.0f, 40.0f });
    // The mark and its count share this parent, so one visibility switch covers both.
    auto* unlimited = Add<View>("ObjcUnlimited");
    unlimited->SetSize({ WIDTH, HEIGHT });
    unlimited->SetTouchable(false);
    objcUnlimited = unlimited;
    ImageView* mark = ViewKit::Card(*unlimited, "ImageUnlimited", { BLOCK_X, 0.0f }, { BLOCK - 18.0f, BLOCK - 18.0f }, 0.0f, Color::White());
    mark->SetPicture(Picture::FromFile("icons/unlimited.svg"));
    textMaxPowerCount = ViewKit::Label(*unlimited, "TextMaxPowerCount", "", 28.0f, { BLOCK_X - BLOCK * 0.5f - 80.0f, 0.0f }, { 140.0f, 40.0f },
        PopupStyle::GOLD, true, HAlign::Right);
    unlimited->SetVisible(false);
}

void ListBlockRank::SetData(const ColorList& colors, RankBlockUserModel model)
{
    SetRank(model.rank);
    SetMine(model.userId);
    SetPerson(model.name, model.avatarIndex, model.countryCode);
    const bool capped = model.power >= PuzzleRecord::maxPower;
    if (capped) {
        // The model is a copy, so the clamp stays local. It gives all capped rows the same block
        // colour.
        model.power = PuzzleRecord::maxPower;
        textMaxPowerCount->SetText("\xC3\x97" + NumberFormat::FormatN0(static_cast<std::int64_t>(model.maxPowerCount)));
    }
    objcUnlimited->SetVisible(capped);
    textPower->SetVisible(!capped);
    if (!colors.empty()) {
        const int n = static_cast<int>(colors.size());
        // The second remainder keeps the index in range for a negative power: with 10 colours, 13
        // picks colour 3 and -3 picks colour 7.
        imageBlockBg->SetColor(colors[static_cast<std::size_t>(((model.power % n) + n) % n)]);
    }
    // The stored power is an exponent: 10 stands for 1024.
    textPower->SetText(ShortNumber::ShowDoubleInShortString(std::ldexp(1.0, model.power)));
}

}

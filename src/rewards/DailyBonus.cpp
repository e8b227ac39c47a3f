/*
 * Builds one day card once, in the constructor, and afterwards only switches its parts on and off.
 * The reward and the tick are two layers on the face, and SetData shows one of them at a time.
 * DailyBonusRule decides the card's state from its index and the run count; the card keeps only
 * the answer, which its owner reads back through IsCurrent and GetReward.
 */
#include "rewards/DailyBonus.h"

#include "data/NumberFormat.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "rewards/DailyBonusRule.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/TermLabel.h"
#include "ui/ViewKit.h"

#include <algorithm>

namespace chainly {

namespace {

    constexpr Color FACE { Color::Hex(0x2E3760) };
    constexpr Color FACE_TAKEN { Color::Hex(0x1B2140) };
    constexpr float FRAME { 6.0f };

}

DailyBonus::DailyBonus(Localization& localization, Vec2 size, std::string name)
    : View(std::move(name))
{
    SetSize(size);
    const float radius = 22.0f;
    // Larger than the face by FRAME on each side, so 6 units of gold show round it while it is
    // visible.
    objcSelector = ViewKit::Card(*this, "ObjcSelector", { 0.0f, 0.0f }, { size.x + 2.0f * FRAME, size.y + 2.0f * FRAME }, radius + FRAME,
        PopupStyle::GOLD);
    m_face = ViewKit::Card(*this, "Face", { 0.0f, 0.0f }, size, radius, FACE);

    TextView* day = ViewKit::Label(*m_face, "TextDay", "", 24.0f, { 0.0f, size.y * 0.5f - 22.0f }, { size.x - 12.0f, 30.0f },
        PopupStyle::TEXT_DIM);
    // The "1" only fills the term's argument until SetData gives the real day.
    m_day = std::make_unique<TermLabel>(localization, *day, "Ui_DailyBonusDay", std::vector<std::string> { "1" });

    auto* reward = m_face->Add<View>("ObjcReward");
    reward->SetSize(size);
    reward->SetTouchable(false);
    // The shorter side sets the coin size, so the wide card does not blow it up: 128 x 176 gives
    // about 54, 554 x 150 gives 63.
    const float coin = std::min(size.x, size.y) * 0.42f;
    ImageView* coinIcon = ViewKit::Card(*reward, "ImageCoin", { 0.0f, 2.0f }, { coin, coin }, 0.0f, Color::White());
    coinIcon->SetPicture(Picture::FromFile("icons/coin.svg"));
    m_amount = ViewKit::Label(*reward, "TextReward", "100", 30.0f, { 0.0f, -size.y * 0.5f + 24.0f }, { size.x - 12.0f, 36.0f },
        PopupStyle::GOLD);
    objcReward = reward;

    auto* checker = m_face->Add<View>("ObjcChecker");
    checker->SetSize(size);
    checker->SetTouchable(false);
    // The radius is half the width (0.625 of 1.25), which makes the badge a circle.
    ImageView* badge = ViewKit::Card(*checker, "Badge", { 0.0f, -4.0f }, { coin * 1.25f, coin * 1.25f }, coin * 0.625f, PopupStyle::YES);
    ImageView* tick = ViewKit::Card(*badge, "ImageCheck", { 0.0f, 0.0f }, { coin * 0.8f, coin * 0.8f }, 0.0f, Color::White());
    tick->SetPicture(Picture::FromFile("icons/check.svg"));
    objcChecker = checker;

    objcSelector->SetVisible(false);
    objcChecker->SetVisible(false);
}

DailyBonus::~DailyBonus() = default;

void DailyBonus::SetData(int cardIndex, int dailyBonusCount)
{
    index = cardIndex;
    // The index counts from 0 and the shown day from 1.
    m_day->Set("Ui_DailyBonusDay", { std::to_string(index + 1) });
    m_amount->SetText(NumberFormat::FormatN0(static_cast<std::int64_t>(DailyBonusRule::RewardOf(index))));
    // The same card is set again after each take, so every case sets the flag, all three layers
    // and the face color; one left out would keep its look from the state before.
    switch (DailyBonusRule::CardOf(index, dailyBonusCount)) {
    case DailyBonusRule::Card::Current:
        current = true;
        objcReward->SetVisible(true);
        objcSelector->SetVisible(true);
        objcChecker->SetVisible(false);
        m_face->SetColor(FACE);
        break;
    case DailyBonusRule::Card::Taken:
        current = false;
        objcReward->SetVisible(false);
        objcSelector->SetVisible(false);
        objcChecker->SetVisible(true);
        m_face->SetColor(FACE_TAKEN);
        break;
    case DailyBonusRule::Card::Later:
        // A day still to come: as the view shows it, plain with its reward.
        current = false;
        objcReward->SetVisible(true);
        objcSelector->SetVisible(false);
        objcChecker->SetVisible(false);
        m_face->SetColor(FACE);
        break;
    }
}

// Depends on the index alone, so a taken or later card returns its coins too: index 2 gives 300 in
// any state.
int DailyBonus::GetReward() const
{
    return DailyBonusRule::RewardOf(index);
}

}

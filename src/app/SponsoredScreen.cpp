/*
 * Runs a short film under a reward countdown, on views of its own added to the stage root. The
 * constructor builds them and shows the first picture; from then on a frame hook works out tiles,
 * seconds and progress bar from the game time since m_start, so the film keeps no animation state.
 * Reaching REWARD_SECONDS leads to Earn once. Skip, Close and the back key all end in Close, which
 * hides the screen and reports, while the views last until the destructor.
 */
#include "app/SponsoredScreen.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Ease.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/ViewKit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace chainly {

namespace {

    constexpr float TILE { 170.0f };
    constexpr float FILM_Y { 90.0f };
    constexpr Vec2 FILM { 620.0f, 560.0f };
    constexpr float TOP_Y { 572.0f };
    // The film shows merges of 2 + 2 up to 64 + 64, then starts again.
    constexpr int FILM_POWERS { 6 };

    ImageView* Tile(View& parent, const std::string& name)
    {
        // SetPower finds the label by the name Number, so the two must agree.
        auto* tile = parent.Add<BlockTile>(name);
        tile->SetSize({ TILE, TILE });
        ViewKit::Label(*tile, "Number", "", 64.0f, { 0.0f, 4.0f }, { TILE - 24.0f, TILE - 40.0f });
        return tile;
    }

    void SetPower(ImageView& tile, int power)
    {
        static const std::vector<Color> palette = BlockPalette::Default();
        tile.SetColor(BlockPalette::ColorOf(palette, power));
        if (auto* number = tile.FindAs<TextView>("Number"))
            number->SetText(std::to_string(1 << power));
    }

}

SponsoredScreen::SponsoredScreen(Stage& stage, const Localization& localization, Actions actions)
    : m_stage(stage)
    , m_localization(localization)
    , m_actions(std::move(actions))
    , m_scope(stage)
{
    m_start = m_stage.Clock().Time();
    Build();
    // Needs the views from Build, and fills in countdown and tiles before the first Tick.
    ShowFilm(0.0);
    m_scope.AddFrameHook(FramePhase::AfterClock, [this] { Tick(); });
}

SponsoredScreen::~SponsoredScreen()
{
    // The hook captures this, so it goes before the views it draws on.
    m_scope.Close();
    if (m_root)
        m_root->Destroy();
}

void SponsoredScreen::Build()
{
    // The last child of the root: above the scenes and every popup.
    m_root = m_stage.Root().Add<View>(NAME);
    m_root->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    auto* backdrop = ViewKit::Card(*m_root, "Backdrop", { 0.0f, 0.0f }, { Canvas::WIDTH, Canvas::HEIGHT }, 0.0f,
        BlockPalette::BACKGROUND, true);
    backdrop->onPointerDown = [](const TouchEvent&) { };

    ViewKit::Label(*m_root, "TextSponsored", m_localization.Term("Ui_Sponsored"), 30.0f, { -200.0f, TOP_Y }, { 260.0f, 48.0f },
        PopupStyle::TEXT_DIM, true, HAlign::Left);
    // Skip and Close lie on the same spot with the same action; Close is hidden until Earn swaps
    // them.
    m_skip = PopupStyle::PillButton(*m_root, "ButtonSkip", { 180.0f, 72.0f }, PopupStyle::NO);
    m_skip->SetPosition({ 240.0f, TOP_Y });
    m_skip->Label()->SetText(m_localization.Term("Ui_SponsoredSkip"));
    m_skip->SetOnClick([this] { Close(); });
    m_close = PopupStyle::PillButton(*m_root, "ButtonClose", { 180.0f, 72.0f }, PopupStyle::YES);
    m_close->SetPosition({ 240.0f, TOP_Y });
    m_close->Label()->SetText(m_localization.Term("Ui_SponsoredClose"));
    m_close->SetOnClick([this] { Close(); });
    m_close->SetVisible(false);

    m_countdown = ViewKit::Label(*m_root, "TextCountdown", "", 40.0f, { 0.0f, 440.0f }, { 600.0f, 56.0f }, PopupStyle::GOLD);
    m_hint = ViewKit::Label(*m_root, "TextHint", m_localization.Term("Ui_SponsoredSkipHint"), 26.0f, { 0.0f, 392.0f },
        { 600.0f, 40.0f }, PopupStyle::TEXT_DIM, false);

    auto* film = ViewKit::Card(*m_root, "Film", { 0.0f, FILM_Y }, FILM, PopupStyle::CARD_RADIUS, BlockPalette::BOARD_WELL);
    film->SetClipChildren(true);
    m_left = Tile(*film, "TileLeft");
    m_right = Tile(*film, "TileRight");
    m_merged = Tile(*film, "TileMerged");

    ViewKit::Label(*m_root, "TextTitle", m_localization.Term("Ui_SponsoredTitle"), 44.0f, { 0.0f, -270.0f }, { 620.0f, 64.0f },
        PopupStyle::TEXT);
    Button* learnMore = PopupStyle::PillButton(*m_root, "ButtonLearnMore", { 420.0f, PopupStyle::BUTTON_HEIGHT }, PopupStyle::GOLD);
    learnMore->SetPosition({ 0.0f, -400.0f });
    learnMore->Label()->SetText(m_localization.Term("Ui_SponsoredLearnMore"));
    learnMore->Label()->SetColor(BlockPalette::BACKGROUND);
    learnMore->SetOnClick([this] {
        if (!m_closed && m_actions.clicked)
            m_actions.clicked();
    });

    ViewKit::Card(*m_root, "ProgressWell", { 0.0f, -560.0f }, { 620.0f, 12.0f }, 6.0f, BlockPalette::CELL_SLOT);
    m_progress = ViewKit::Card(*m_root, "Progress", { 0.0f, -560.0f }, { 620.0f, 12.0f }, 6.0f, PopupStyle::GOLD);
    m_progress->SetFillMethod(FillMethod::Horizontal);
    m_progress->SetFillAmount(0.0f);
}

void SponsoredScreen::Tick()
{
    if (m_closed)
        return;
    // The film plays on every frame while the screen is up.
    m_stage.RequestFrameWithin(0.0);
    const double elapsed = m_stage.Clock().Time() - m_start;
    ShowFilm(elapsed);
    // At 2 s the bar is 0.4 full; the limit holds it at 1 while the film runs on after the reward.
    m_progress->SetFillAmount(static_cast<float>(std::min(1.0, elapsed / REWARD_SECONDS)));
    if (!m_rewarded && elapsed >= REWARD_SECONDS)
        Earn();
}

void SponsoredScreen::ShowFilm(double elapsed)
{
    if (!m_rewarded) {
        // Rounds up, so 0 s shows 5 and 4.2 s shows 1. The lower limit matters in the tick that
        // reaches 5 s: it draws the film before it calls Earn, and would show 0.
        const int left = std::max(1, static_cast<int>(std::ceil(REWARD_SECONDS - elapsed)));
        if (left != m_shownSeconds) {
            m_shownSeconds = left;
            m_countdown->SetText(m_localization.Format("Ui_SponsoredRewardIn", { std::to_string(left) }));
        }
    }
    // Two equal blocks slide together for 60 % of a merge, then the merged block pops.
    const int cycle = static_cast<int>(elapsed / MERGE_SECONDS);
    // At 4 s cycle is 2, power 3 and t 0.67: 8 + 8 has just become 16. Cycle 6, at 9 s, starts
    // again with 2 + 2.
    const int power = 1 + cycle % FILM_POWERS;
    const float t = static_cast<float>((elapsed - cycle * MERGE_SECONDS) / MERGE_SECONDS);
    constexpr float SLIDE = 0.6f;
    const bool sliding = t < SLIDE;
    m_left->SetVisible(sliding);
    m_right->SetVisible(sliding);
    m_merged->SetVisible(!sliding);
    if (sliding) {
        // Distance of each tile's centre from the middle: 210 at the start, 0 when t reaches 0.6.
        // Below 85, half a tile, the two overlap.
        const float gap = (TILE + 40.0f) * (1.0f - ApplyEase(Ease::InOutQuad, t / SLIDE));
        m_left->SetPosition({ -gap, 0.0f });
        m_right->SetPosition({ gap, 0.0f });
        SetPower(*m_left, power);
        SetPower(*m_right, power);
        return;
    }
    const float pop = (t - SLIDE) / (1.0f - SLIDE);
    // Half a sine wave in the first half of the pop: the scale peaks at 1.22 a quarter of the way
    // in, is back at 1 halfway and stays there.
    m_merged->SetScale(1.0f + 0.22f * std::sin(3.14159265f * std::min(1.0f, pop * 2.0f)));
    SetPower(*m_merged, power + 1);
}

// Sets m_rewarded before calling out, so Tick cannot come here twice and the callback sees
// IsRewarded as true. The screen stays open until it is closed.
void SponsoredScreen::Earn()
{
    m_rewarded = true;
    m_countdown->SetText(m_localization.Term("Ui_SponsoredRewardEarned"));
    m_hint->SetVisible(false);
    m_skip->SetVisible(false);
    m_close->SetVisible(true);
    if (m_actions.rewarded)
        m_actions.rewarded();
}

// The flag is set first, so a second press or back key does nothing and closed is reported once.
// The views are only hidden, because this can run inside the click of one of the buttons. After an
// early Close rewarded is never called, as Tick stops too.
void SponsoredScreen::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_root->SetVisible(false);
    if (m_actions.closed)
        m_actions.closed();
}

void SponsoredScreen::OnBackKey()
{
    Close();
}

}

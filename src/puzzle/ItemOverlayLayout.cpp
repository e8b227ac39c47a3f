/*
 * Builds the item overlay's view tree once, in code, and records the pointers that ItemOverlay
 * later uses to show, tint and fill it. The constants derive the space above and below the board
 * from the board's own geometry, and Build then adds the hammer, the frame, the bottom strip and
 * three title bars. Worded labels start empty and get a TermLabel stored in `terms`, while the two
 * keys go back to the caller in Built.
 */
#include "puzzle/ItemOverlayLayout.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BoardGeometry.h"
#include "puzzle/BoardLayout.h"
#include "puzzle/HammerAnimator.h"
#include "puzzle/IconView.h"
#include "puzzle/RoundedFrame.h"
#include "ui/Localization.h"
#include "ui/ViewKit.h"

#include <string>

namespace chainly {

namespace {

    constexpr float OVERLAY_PITCH { BoardGeometry::DEFAULT_BLOCK_SIZE };
    constexpr float OVERLAY_GRID_W { OVERLAY_PITCH * BoardGeometry::COLUMNS };
    constexpr float OVERLAY_GRID_H { OVERLAY_PITCH * BoardGeometry::ROWS };
    // ENTRY_Y minus ROWS pitches is the centre of the lowest row; half a pitch lower is the grid's
    // bottom edge, and half the grid height above that is its centre. With a pitch of 100, 6 rows
    // and an entry at 600, that gives 600 - 600 + 300 - 50 = 250, midway between row centres 0 and
    // 500.
    constexpr float OVERLAY_GRID_CENTRE_Y { BoardGeometry::ENTRY_Y - OVERLAY_PITCH * BoardGeometry::ROWS + OVERLAY_GRID_H * 0.5f - OVERLAY_PITCH * 0.5f };
    // The board's frame on the panel; the overlays fill what lies above and below it.
    constexpr float BOARD_CENTRE_Y { BoardLayout::BOARD_Y + OVERLAY_GRID_CENTRE_Y * BoardLayout::BOARD_SCALE };
    // The 40 units are a margin of 20 on each side, added before the board scale is applied.
    constexpr Vec2 BOARD_FRAME { (OVERLAY_GRID_W + 40.0f) * BoardLayout::BOARD_SCALE, (OVERLAY_GRID_H + 40.0f) * BoardLayout::BOARD_SCALE };
    // Canvas y runs upward from the centre, so this is the distance from the top edge down to the
    // frame, less a gap of 6. BOTTOM_H mirrors it from the lower edge.
    constexpr float TOP_H { Canvas::HEIGHT * 0.5f - (BOARD_CENTRE_Y + BOARD_FRAME.y * 0.5f) - 6.0f };
    constexpr float BOTTOM_H { Canvas::HEIGHT * 0.5f + (BOARD_CENTRE_Y - BOARD_FRAME.y * 0.5f) - 6.0f };
    constexpr float TOP_Y { Canvas::HEIGHT * 0.5f - TOP_H * 0.5f };
    constexpr float BOTTOM_Y { -Canvas::HEIGHT * 0.5f + BOTTOM_H * 0.5f };

    const Color STRIP { Color::Hex(0x121730) };
    const Color HAMMER { Color::Hex(0xFF9A4D) };
    const Color SWITCH { Color::Hex(0x4FC3F7) };
    const Color UNDO { Color::Hex(0xB48CFF) };

    using Terms = std::vector<std::unique_ptr<TermLabel>>;



    // The title bar of one item: its icon on an accent disc, its name and what a tap does. It covers
    // the score and the top keys, which have nothing to do while an item waits.
    View* TitleBar(View& panel, const std::string& name, IconView::Kind icon, Color accent, const std::string& title,
        const std::string& subtitle, Localization& localization, Terms& terms)
    {
        auto* bar = panel.Add<View>(name);
        bar->SetPosition({ 0.0f, TOP_Y });
        bar->SetSize({ Canvas::WIDTH, TOP_H });
        ViewKit::Card(*bar, "Back", { 0.0f, 0.0f }, { Canvas::WIDTH, TOP_H }, 0.0f, STRIP, true);
        ViewKit::Card(*bar, "Halo", { -250.0f, 4.0f }, { 150.0f, 150.0f }, 75.0f, Color { accent.r, accent.g, accent.b, 0.18f });
        // Half of its height of 6 is added to the bar's lower edge, so the accent line sits flush
        // inside the bar.
        ViewKit::Card(*bar, "Edge", { 0.0f, -TOP_H * 0.5f + 3.0f }, { Canvas::WIDTH, 6.0f }, 0.0f, accent);
        // A radius of half the side turns the square card into a circle; the halo behind it is 150
        // wide and shows as a ring of 13 units.
        ImageView* disc = ViewKit::Card(*bar, "Disc", { -250.0f, 4.0f }, { 124.0f, 124.0f }, 62.0f, accent);
        ViewKit::Card(*disc, "Shine", { 0.0f, 26.0f }, { 96.0f, 52.0f }, 26.0f, Color { 1.0f, 1.0f, 1.0f, 0.14f });
        auto* mark = disc->Add<IconView>(icon, "Icon");
        mark->SetSize({ 80.0f, 80.0f });
        mark->SetColor(Color::White());
        // A width of 440 centred at 70 puts the left edge at -150, which clears the halo's right
        // edge at -175. The subtitle uses the same x and width so that both lines align.
        TextView* titleLabel = ViewKit::Label(*bar, "Title", "", 58.0f, { 70.0f, 30.0f }, { 440.0f, 70.0f }, Color::White(), true, HAlign::Left);
        terms.push_back(std::make_unique<TermLabel>(localization, *titleLabel, title));
        TextView* subtitleLabel = ViewKit::Label(*bar, "Subtitle", "", 30.0f, { 70.0f, -32.0f }, { 440.0f, 40.0f }, BlockPalette::TEXT_DIM, false,
            HAlign::Left);
        terms.push_back(std::make_unique<TermLabel>(localization, *subtitleLabel, subtitle));
        bar->SetVisible(false);
        return bar;
    }

    Button* KeyButton(View& parent, const std::string& name, Vec2 at, Vec2 size, Color color, const std::string& text,
        Localization& localization, Terms& terms)
    {
        auto* key = parent.Add<Button>(name);
        key->SetPosition(at);
        key->SetSize(size);
        // Half the height as radius gives round ends, for example 43 on a key 86 high; the shine
        // below scales with the key in the same way.
        key->SetCornerRadius(size.y * 0.5f);
        key->SetColor(color);
        ViewKit::Card(*key, "Shine", { 0.0f, size.y * 0.22f }, { size.x - 28.0f, size.y * 0.34f }, size.y * 0.17f, Color { 1.0f, 1.0f, 1.0f, 0.10f });
        terms.push_back(std::make_unique<TermLabel>(localization, *key->Label(), text));
        key->Label()->SetFontSize(34.0f);
        key->Label()->Style().bold = true;
        // Wording varies in length with the language, so long text shrinks instead of leaving the
        // key.
        key->Label()->Style().shrinkToFit = true;
        return key;
    }

    // A small tile like a block, showing one of the numbers the hammer is best used on.
    View* SampleBlock(View& parent, const std::string& name, const std::string& textName, Vec2 at, TextView** text)
    {
        // Colour and the text "2" are placeholders for power 1; ItemOverlay::ShowHammerHint
        // replaces them, reaching the label through the pointer written to `text`.
        ImageView* tile = ViewKit::Card(parent, name, at, { 76.0f, 76.0f }, 16.0f, BlockPalette::ColorOf(BlockPalette::Default(), 1));
        ViewKit::Card(*tile, "Shine", { 0.0f, 20.0f }, { 60.0f, 24.0f }, 12.0f, Color { 1.0f, 1.0f, 1.0f, 0.12f });
        *text = ViewKit::Label(*tile, textName, "2", 34.0f, { 0.0f, 0.0f }, { 66.0f, 44.0f }, Color::White());
        return tile;
    }

}

ItemOverlayLayout::Built ItemOverlayLayout::Build(View& panel, View& board, TweenManager& tweens, PuzzleViews& v,
    Localization& localization, Terms& terms)
{
    Built built;
    auto term = [&](TextView& label, const char* name) {
        terms.push_back(std::make_unique<TermLabel>(localization, label, name));
        // The raw pointer stays valid when `terms` grows, because the vector moves only the owning
        // unique_ptr and not the TermLabel. It must not be used after that entry is destroyed.
        return terms.back().get();
    };

    // The hammer swings in the blocks' space, above the tiles, unclipped.
    auto* hammer = board.Add<HammerAnimator>(tweens, "HammerAnimator");
    v.hammerAnimator = hammer;

    // A glowing frame round the board, tinted by the mode.
    auto* line = panel.Add<RoundedFrame>("ImageUsingItemLine", 6.0f, 34.0f);
    line->SetPosition({ 0.0f, BOARD_CENTRE_Y });
    // Ten extra units put the frame 5 beyond BOARD_FRAME on each side, leaving 1 unit before the
    // strips, which start 6 away.
    line->SetSize(BOARD_FRAME + Vec2 { 10.0f, 10.0f });
    // The frame's box spans the whole board, so it has to let taps through to the blocks beneath.
    line->SetTouchable(false);
    auto* glow = line->Add<RoundedFrame>("Glow", 10.0f, 40.0f);
    glow->SetSize(BOARD_FRAME + Vec2 { 26.0f, 26.0f });
    glow->SetColor(Color { 1.0f, 1.0f, 1.0f, 0.10f });
    glow->SetTouchable(false);
    line->SetVisible(false);
    v.imageUsingItemLine = line;

    // The strip over the item keys: a hint or a description on the left, the keys on the right.
    auto* bottom = ViewKit::Card(panel, "ImageUsingItemBottom", { 0.0f, BOTTOM_Y }, { Canvas::WIDTH, BOTTOM_H }, 0.0f, STRIP, true);
    ViewKit::Card(*bottom, "Edge", { 0.0f, BOTTOM_H * 0.5f - 2.0f }, { Canvas::WIDTH, 4.0f }, 0.0f, Color { 1.0f, 1.0f, 1.0f, 0.08f });
    // The hint runs from x -310 to 90 and the cancel key starts at 208 - 118 = 90, so widening
    // either one makes them overlap.
    v.textUsingItemHint = ViewKit::Label(*bottom, "TextUsingItemHint", "", 30.0f, { -110.0f, 0.0f }, { 400.0f, 90.0f },
        BlockPalette::TEXT_DIM, false, HAlign::Left);
    // Kept in `v` because ShowSwitchHint changes this term between the first and second pick; the
    // other terms built here are not handed out.
    v.usingItemHintTerm = term(*v.textUsingItemHint, "Ui_SwitchPickFirst");
    built.buttonCancelUsingItem = KeyButton(*bottom, "ButtonCancelUsingItem", { 208.0f, -36.0f }, { 236.0f, 86.0f }, Color::Hex(0x4A5280),
        "Ui_Cancel", localization, terms);

    auto* hammerDesc = bottom->Add<View>("ImageUsingItemHammerDesc");
    hammerDesc->SetSize({ 440.0f, BOTTOM_H });
    hammerDesc->SetPosition({ -110.0f, 0.0f });
    term(*ViewKit::Label(*hammerDesc, "TextHammerDesc", "", 28.0f, { 0.0f, 42.0f }, { 400.0f, 80.0f }, BlockPalette::TEXT_DIM, false,
             HAlign::Left),
        "Ui_HammerHint");
    // The tiles are 76 wide with centres 88 apart, which leaves a gap of 12 between them.
    v.imageRemoveBlock = SampleBlock(*hammerDesc, "ImageRemoveBlock", "TextRemoveBlock", { -158.0f, -40.0f }, &v.textRemoveBlock);
    v.imageRemoveBlock2 = SampleBlock(*hammerDesc, "ImageRemoveBlock2", "TextRemoveBlock2", { -70.0f, -40.0f }, &v.textRemoveBlock2);
    // The description has its own visibility inside the strip, since showing the strip for another
    // mode must not bring it up.
    hammerDesc->SetVisible(false);
    v.imageUsingItemHammerDesc = hammerDesc;

    auto* undoDesc = bottom->Add<View>("ImageUsingItemUnDoDesc");
    undoDesc->SetSize({ Canvas::WIDTH, BOTTOM_H });
    term(*ViewKit::Label(*undoDesc, "TextUnDoDesc", "", 26.0f, { -30.0f, 56.0f }, { 600.0f, 72.0f }, BlockPalette::TEXT_DIM, false,
             HAlign::Center),
        "Ui_UndoHint");
    // This key spans x -250 to 50, leaving 40 units before the cancel key, which stays in the
    // strip itself and so serves every mode.
    Button* confirm = KeyButton(*undoDesc, "ButtonTouchUnDo", { -100.0f, -36.0f }, { 300.0f, 86.0f }, Color::Hex(0x2FA36B), "Ui_Undo",
        localization, terms);
    // Shifts the label right to balance the icon, which takes up x -92 to -48 on the key.
    confirm->Label()->SetPosition({ 22.0f, 0.0f });
    auto* confirmIcon = confirm->Add<IconView>(IconView::Kind::Undo, "Icon");
    confirmIcon->SetSize({ 44.0f, 44.0f });
    confirmIcon->SetPosition({ -70.0f, 0.0f });
    confirmIcon->SetColor(Color::White());
    built.buttonTouchUnDo = confirm;
    undoDesc->SetVisible(false);
    v.imageUsingItemUnDoDesc = undoDesc;
    // Hiding the strip also hides the hint and the cancel key, which have no hidden state of their
    // own at this point.
    bottom->SetVisible(false);
    v.imageUsingItemBottom = bottom;

    v.imageUsingItemSwitchTop = TitleBar(panel, "ImageUsingItemSwitchTop", IconView::Kind::Switch, SWITCH, "Ui_Switch",
        "Ui_SwitchDesc", localization, terms);
    v.imageUsingItemHammerTop = TitleBar(panel, "ImageUsingItemHammerTop", IconView::Kind::Hammer, HAMMER, "Ui_Hammer",
        "Ui_HammerDesc", localization, terms);
    v.imageUsingItemUnDoTop = TitleBar(panel, "ImageUsingItemUnDoTop", IconView::Kind::Undo, UNDO, "Ui_Undo",
        "Ui_UndoDesc", localization, terms);
    return built;
}

}

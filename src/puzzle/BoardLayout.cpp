/*
 * Assembles the view tree of the game screen and hands back pointers to the parts the game drives.
 * The helpers each make one repeated widget; Build places them from back to front, since later
 * siblings are drawn over earlier ones. Board contents use unscaled board units inside a container
 * scaled by 0.8, whereas panel siblings that must line up with the board apply BOARD_Y and
 * BOARD_SCALE by hand. Worded labels get a TermLabel binding, collected in the result so that it
 * stays alive with the labels.
 */
#include "puzzle/BoardLayout.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "puzzle/Block.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BoardGeometry.h"
#include "puzzle/BurstEffect.h"
#include "puzzle/CoinAnimator.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/IconView.h"
#include "puzzle/ItemOverlayLayout.h"
#include "puzzle/RoundedFrame.h"

#include <string>
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    constexpr float PITCH { BoardGeometry::DEFAULT_BLOCK_SIZE };
    constexpr float GRID_W { PITCH * BoardGeometry::COLUMNS };
    constexpr float GRID_H { PITCH * BoardGeometry::ROWS };
    // Row 0's centre is at −403, so the grid's centre line sits at y 45 in board units.
    constexpr float GRID_CENTRE_Y { BoardGeometry::ENTRY_Y - PITCH * BoardGeometry::ROWS + GRID_H * 0.5f - PITCH * 0.5f };
    // Centre lines in panel coordinates, with y 0 in the middle of the 1280-high canvas: the top
    // bar's centre is 52 units below the upper edge.
    constexpr float TOP_BAR_Y { 588.0f };
    constexpr float SCORE_Y { 482.0f };
    constexpr float ITEMS_Y { -508.0f };

    const Color PANEL { Color::Hex(0x232A4A) };
    const Color PANEL_LIGHT { Color::Hex(0x313A63) };
    const Color WHITE { Color::White() };



    // The first card fills the canvas. Each glow is a square whose corner radius is half its side,
    // 310 for 620, which turns it into a disc.
    void BuildBackdrop(View& panel)
    {
        ViewKit::Card(panel, "Backdrop", { 0, 0 }, { Canvas::WIDTH, Canvas::HEIGHT }, 0.0f, BlockPalette::BACKGROUND);
        // Soft glows give the flat night-blue some depth.
        ViewKit::Card(panel, "GlowTop", { -180.0f, 520.0f }, { 620.0f, 620.0f }, 310.0f, Color { 0.35f, 0.42f, 0.95f, 0.06f });
        ViewKit::Card(panel, "GlowBottom", { 240.0f, -470.0f }, { 560.0f, 560.0f }, 280.0f, Color { 0.85f, 0.35f, 0.75f, 0.05f });
    }

    // A rounded pill holding an icon and a value, the style of every counter.
    TextView* CounterPill(View& parent, const std::string& name, Vec2 at, float width, IconView::Kind icon, Color iconColor,
        const std::string& textName, View** pillOut = nullptr)
    {
        ImageView* pill = ViewKit::Card(parent, name, at, { width, 56.0f }, 28.0f, PANEL);
        auto* mark = pill->Add<IconView>(icon, name + "Icon");
        mark->SetSize({ 40.0f, 40.0f });
        // The icon's centre is 30 units in from the left end: -65 for the 190-wide coin pill. The
        // coin animation's target repeats that -65, so a change here or to the width must be
        // carried over there.
        mark->SetPosition({ -width * 0.5f + 30.0f, 0.0f });
        mark->SetColor(iconColor);
        if (pillOut)
            *pillOut = pill;
        // The label is shifted right to clear the icon. At width 190 it runs from -39 to 75, while
        // the icon ends at -45 and the pill at 95.
        return ViewKit::Label(*pill, textName, "0", 30.0f, { 18.0f, 0.0f }, { width - 76.0f, 44.0f }, WHITE, true, HAlign::Center);
    }

    // A small block-like tile showing a number (the best-number badge, the next-number badge).
    ImageView* NumberTile(View& parent, const std::string& name, Vec2 at, float size, TextView** text, View** unlimited,
        const std::string& textName, const std::string& unlimitedName)
    {
        // Starts out as power 1, the tile that reads "2", in its colour from the default table.
        // Font and label sizes follow from `size`, so one helper serves both the 68-unit and the
        // 104-unit badge.
        ImageView* tile = ViewKit::Card(parent, name, at, { size, size }, size * 0.2f, BlockPalette::ColorOf(BlockPalette::Default(), 1));
        *text = ViewKit::Label(*tile, textName, "2", size * 0.4f, { 0.0f, 0.0f }, { size - 12.0f, size * 0.6f });
        auto* mark = ViewKit::Label(*tile, unlimitedName, "\u221E", size * 0.62f, { 0.0f, size * 0.03f }, { size - 12.0f, size * 0.7f });
        // The infinity mark overlaps the number on the same tile, so it starts hidden; whoever
        // shows one has to hide the other.
        mark->SetVisible(false);
        *unlimited = mark;
        return tile;
    }

    // An item key with its price tag; the video key is drawn alike and shows its reward.
    Button* BuildItem(View& parent, const std::string& name, float x, IconView::Kind kind, const std::string& priceName,
        TextView** price, bool isVideo)
    {
        auto* button = parent.Add<Button>(name);
        button->SetPosition({ x, ITEMS_Y + 22.0f });
        button->SetSize({ 124.0f, 108.0f });
        button->SetCornerRadius(28.0f);
        button->SetColor(PANEL_LIGHT);
        // A lighter top edge, the same lift the tiles have.
        ViewKit::Card(*button, name + "Shine", { 0.0f, 30.0f }, { 100.0f, 30.0f }, 14.0f, Color { 1.0f, 1.0f, 1.0f, 0.05f });
        auto* icon = button->Add<IconView>(kind, name + "Icon");
        icon->SetSize({ 62.0f, 62.0f });
        icon->SetColor(isVideo ? Color::Hex(0x7FE0B0) : Color::Hex(0xE8ECFF));

        // The price tag is a child of the parent, not of the button, so hiding or moving the
        // button leaves the tag where it is.
        ImageView* tag = ViewKit::Card(parent, name + "Price", { x, ITEMS_Y - 58.0f }, { 124.0f, 44.0f }, 22.0f, PANEL);
        // Without a coin the video key's text can be centred and wider. The paid items shift
        // theirs 12 units right to make room for the coin at -40.
        if (!isVideo) {
            auto* coin = tag->Add<IconView>(IconView::Kind::Coin, name + "Coin");
            coin->SetSize({ 28.0f, 28.0f });
            coin->SetPosition({ -40.0f, 0.0f });
        }
        *price = ViewKit::Label(*tag, priceName, isVideo ? "+120" : "100", 26.0f, { isVideo ? 0.0f : 12.0f, 0.0f },
            { isVideo ? 108.0f : 80.0f, 36.0f }, isVideo ? Color::Hex(0x7FE0B0) : BlockPalette::GOLD);
        return button;
    }

    // Makes one hidden cheer ribbon. `level` must be 1 to 5, as it indexes both tables with level
    // - 1. The returned label holds the term key as its text, which Build reads back to create the
    // binding.
    TextView* BuildCheer(View& parent, int level)
    {
        static const char* const WORDS[5] { "Ui_CheerNice", "Ui_CheerGreat", "Ui_CheerSuper", "Ui_CheerAmazing", "Ui_CheerLegendary" };
        static const std::uint32_t COLORS[5] { 0x4A7BE0, 0x1F9E78, 0xCF8A17, 0xCF3F78, 0x7552D6 };
        auto* cheer = parent.Add<View>("Cheer" + std::to_string(level));
        cheer->SetSize({ 420.0f, 110.0f });
        ViewKit::Card(*cheer, "Ribbon", { 0.0f, -4.0f }, { 400.0f, 96.0f }, 48.0f, Color::Hex(COLORS[level - 1]));
        ViewKit::Card(*cheer, "RibbonShine", { 0.0f, 18.0f }, { 360.0f, 36.0f }, 18.0f, Color { 1.0f, 1.0f, 1.0f, 0.12f });
        TextView* word = ViewKit::Label(*cheer, "Word", WORDS[level - 1], 60.0f, { 0.0f, -2.0f }, { 380.0f, 80.0f });
        cheer->SetVisible(false);
        return word;
    }

}

BoardLayout::Built BoardLayout::Build(View& parent, TweenManager& tweens, const std::vector<Color>& palette, Localization& localization)
{
    Built built;
    // Binds a label to a term. The bindings are held by unique_ptr, so the pointer returned here
    // stays valid when the vector grows and when the result is moved to the caller.
    auto term = [&](TextView& label, const std::string& name) {
        built.terms.push_back(std::make_unique<TermLabel>(localization, label, name));
        return built.terms.back().get();
    };
    // The background is a sibling of the game panel rather than its child, and is added first so
    // that it lies behind. The two can therefore be shown or moved independently.
    auto* background = parent.Add<View>("GameBgPanel");
    background->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    BuildBackdrop(*background);
    built.gameBgPanel = background;
    auto* panel = parent.Add<View>("GamePanel");
    panel->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    built.gamePanel = panel;
    // An alias into the result: filling `v` fills built.views, and the helpers below write through
    // pointers to its fields.
    PuzzleViews& v = built.views;

    // Top bar: home, best number ever, best score, coins, new game.
    auto* home = panel->Add<Button>("ButtonHome");
    home->SetPosition({ -300.0f, TOP_BAR_Y });
    home->SetSize({ 64.0f, 64.0f });
    home->SetCornerRadius(32.0f);
    home->SetColor(PANEL_LIGHT);
    auto* homeIcon = home->Add<ImageView>("Icon");
    homeIcon->SetSize({ 36.0f, 36.0f });
    homeIcon->SetColor(Color::Hex(0xE8ECFF));
    homeIcon->SetPicture(Picture::FromFile("icons/home.svg"));
    // Keeps the picture from taking touches meant for the button around it.
    homeIcon->SetTouchable(false);
    built.buttonHome = home;
    TextView* bestNumber = nullptr;
    View* bestUnlimited = nullptr;
    ImageView* bestTile = NumberTile(*panel, "ImageMainBestNumber", { -222.0f, TOP_BAR_Y }, 68.0f, &bestNumber, &bestUnlimited,
        "TextMainBestNumber", "ObjcUnlimited");
    v.imageMainBestNumber = bestTile;
    v.textMainBestNumber = bestNumber;
    v.objcUnlimited = bestUnlimited;
    // Created empty because the binding supplies the words.
    term(*ViewKit::Label(*panel, "TextBestCaption", "", 22.0f, { -112.0f, TOP_BAR_Y + 17.0f }, { 140.0f, 26.0f }, BlockPalette::TEXT_DIM, true,
             HAlign::Left),
        "Ui_Best");
    v.textBestScore = ViewKit::Label(*panel, "TextBestScore", "0", 32.0f, { -112.0f, TOP_BAR_Y - 13.0f }, { 140.0f, 38.0f }, WHITE, true,
        HAlign::Left);
    View* coinPill = nullptr;
    v.textCoinCount = CounterPill(*panel, "CoinCounter", { 150.0f, TOP_BAR_Y }, 190.0f, IconView::Kind::Coin, WHITE,
        "TextCoinCount", &coinPill);

    auto* newGame = panel->Add<Button>("ButtonNewGame");
    newGame->SetPosition({ 300.0f, TOP_BAR_Y });
    newGame->SetSize({ 64.0f, 64.0f });
    newGame->SetCornerRadius(32.0f);
    newGame->SetColor(PANEL_LIGHT);
    auto* newGameIcon = newGame->Add<IconView>(IconView::Kind::NewGame, "Icon");
    newGameIcon->SetSize({ 36.0f, 36.0f });
    newGameIcon->SetColor(Color::Hex(0xE8ECFF));
    built.buttonNewGame = newGame;

    // Score, and the next-number badge with the chain counter that replace it while linking.
    v.textScore = ViewKit::Label(*panel, "TextScore", "0", 84.0f, { 0.0f, SCORE_Y }, { 560.0f, 96.0f });
    TextView* nextNumber = nullptr;
    View* nextUnlimited = nullptr;
    ImageView* badge = NumberTile(*panel, "ImageNextNumber", { -66.0f, SCORE_Y }, 104.0f, &nextNumber, &nextUnlimited,
        "TextNextNumber", "ObjcNextUnlimited");
    // The badge and the link counter share SCORE_Y with the score and would cover it, so both
    // start hidden.
    badge->SetVisible(false);
    v.imageNextNumber = badge;
    v.textNextNumber = nextNumber;
    v.objcNextUnlimited = nextUnlimited;
    v.textLinkCount = ViewKit::Label(*panel, "TextLinkCount", "", 32.0f, { 78.0f, SCORE_Y }, { 150.0f, 90.0f }, BlockPalette::GOLD);
    // Added directly instead of through `term`, which passes no arguments: this term takes the
    // count as a parameter, initially "1". The pointer is kept so that the count can be updated
    // later.
    v.linkCountTerm = built.terms.emplace_back(std::make_unique<TermLabel>(localization, *v.textLinkCount, "Ui_ComboShort",
                                                   std::vector<std::string> { "1" }))
                          .get();
    v.textLinkCount->SetVisible(false);

    // The board: frame, well, empty cell slots, then blocks, effects and guide lines above them.
    auto* board = panel->Add<View>("Board");
    // The view is centred on its origin, so the height is twice the distance to the top of row 7:
    // 2 × (621 - 64) = 1114. Row 7's centre at 493 plus half a pitch gives the same edge, 557.
    board->SetSize({ GRID_W, 2.0f * (BoardGeometry::ENTRY_Y - PITCH * 0.5f) });
    board->SetPosition({ 0.0f, BOARD_Y });
    board->SetScale(BOARD_SCALE);
    built.board = board;
    // Shadow, frame, rim and well are stacked in this order. The shadow is the frame's size but 14
    // units lower, so it shows along the bottom; the well is 28 units smaller than the frame,
    // which leaves a 14-unit border all round.
    ViewKit::Card(*board, "BoardShadow", { 0.0f, GRID_CENTRE_Y - 14.0f }, { GRID_W + 40.0f, GRID_H + 40.0f }, 40.0f,
        Color { 0.0f, 0.0f, 0.0f, 0.35f });
    ViewKit::Card(*board, "BoardFrame", { 0.0f, GRID_CENTRE_Y }, { GRID_W + 40.0f, GRID_H + 40.0f }, 40.0f, BlockPalette::BOARD_FRAME);
    auto* rim = board->Add<RoundedFrame>("BoardRim", 4.0f, 40.0f);
    rim->SetPosition({ 0.0f, GRID_CENTRE_Y });
    rim->SetSize({ GRID_W + 40.0f, GRID_H + 40.0f });
    rim->SetColor(Color { 1.0f, 1.0f, 1.0f, 0.08f });
    ViewKit::Card(*board, "BoardWell", { 0.0f, GRID_CENTRE_Y }, { GRID_W + 12.0f, GRID_H + 12.0f }, 28.0f, BlockPalette::BOARD_WELL);
    auto* slots = board->Add<View>("CellSlots");
    slots->SetSize(board->Size());
    // Slots use the same home positions as the blocks. A 116-unit tile in a 128-unit pitch leaves
    // gaps of 12.
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        auto home = BoardGeometry::HomePosition(cell);
        ViewKit::Card(*slots, "Slot" + std::to_string(cell), { home.x, home.y }, { Block::TILE_SIZE, Block::TILE_SIZE }, 22.0f,
            BlockPalette::CELL_SLOT);
    }

    // The blocks' space: origin at the board's origin, clipped at the top of row 7 so blocks
    // re-entering from y 621 slide in from under the frame.
    auto* parentBlocks = board->Add<View>("ParentBlocks");
    // Half of this height is 512 + 45 = 557, the clip edge. A block waiting at y 621 has its lower
    // edge at 621 - 58 = 563, so it is fully hidden until it moves down. Raising the height or the
    // tile size can make waiting blocks peek out.
    parentBlocks->SetSize({ GRID_W, 2.0f * (GRID_H * 0.5f + GRID_CENTRE_Y) });
    parentBlocks->SetClipChildren(true);
    v.parentBlocks = parentBlocks;
    auto* parentEffects = board->Add<View>("ParentEffects");
    parentEffects->SetSize(parentBlocks->Size());
    // The layer has the same size and origin as ParentBlocks, so a block's position means the same
    // point in both. Being added later and outside that view, it draws lines over all tiles and
    // escapes their clipping.
    auto* lineLayer = board->Add<View>("LineLayer");
    lineLayer->SetSize(parentBlocks->Size());
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        auto* block = parentBlocks->Add<Block>(tweens, palette, lineLayer, "Block" + std::to_string(cell));
        auto home = BoardGeometry::HomePosition(cell);
        block->SetPosition({ home.x, home.y });
        block->initPos = block->originPos = block->Position();
        // Cells are visited in index order and each pass adds one block and one effect, so entry i
        // of both lists belongs to cell i. Keep the two additions together.
        block->index = cell;
        block->comboTerm = term(*block->textCombo, "Ui_Combo");
        built.blocks.push_back(block);
        built.effects.push_back(parentEffects->Add<BurstEffect>(tweens, "Effect" + std::to_string(cell)));
    }

    auto* explosion = board->Add<ExplosionEffect>(tweens, "ObjcExplosion");
    // The origin of the board is not the middle of the grid; effects meant for the middle need the
    // 45-unit offset.
    explosion->SetPosition({ 0.0f, GRID_CENTRE_Y });
    v.objcExplosion = explosion;
    auto* cheers = board->Add<View>("ParentTextCheer");
    cheers->SetPosition({ 0.0f, GRID_CENTRE_Y + 160.0f });
    cheers->SetSize({ 440.0f, 120.0f });
    // The five ribbons sit on the same spot, each hidden by BuildCheer, in order of level.
    for (int level = 1; level <= 5; ++level) {
        TextView* word = BuildCheer(*cheers, level);
        term(*word, word->Text());
    }
    v.parentTextCheer = cheers;

    // Items and the video reward, with their prices.
    auto item = [&](const char* name, float x, IconView::Kind kind, const char* priceName, TextView** price) {
        return BuildItem(*panel, name, x, kind, priceName, price, false);
    };
    built.buttonItemHammer = item("ButtonItemHammer", -225.0f, IconView::Kind::Hammer, "TextItem1Count", &v.textItem1Count);
    built.buttonItemSwitch = item("ButtonItemSwitch", -75.0f, IconView::Kind::Switch, "TextItem2Count", &v.textItem2Count);
    built.buttonItemUndo = item("ButtonItemUndo", 75.0f, IconView::Kind::Undo, "TextItem3Count", &v.textItem3Count);
    built.buttonVideoReward = BuildItem(*panel, "ButtonVideoReward", 225.0f, IconView::Kind::Video, "TextVideoReward", &v.textVideoReward, true);

    // Coin gains fly to the counter and show their "+N" beside it.
    auto* coins = panel->Add<CoinAnimator>(tweens, "AnimatorGetCoin");
    // Board units become panel units by scaling and then adding BOARD_Y: the grid's middle is at
    // -30 + 45 × 0.8 = 6, so the coins start at 206.
    coins->SetPosition({ 0.0f, BOARD_Y + GRID_CENTRE_Y * BOARD_SCALE + 200.0f });
    // Aims at the coin icon inside the pill, not at the pill's centre: 150 - 65 = 85.
    coins->SetTarget(coinPill->Position() + Vec2 { -65.0f, 0.0f });
    v.animatorGetCoin = coins;
    v.textGetAdReward = ViewKit::Label(*panel, "TextGetAdReward", "+1", 34.0f, { 150.0f, TOP_BAR_Y - 58.0f }, { 160.0f, 44.0f },
        BlockPalette::GOLD);
    v.textGetAdReward->SetVisible(false);

    // The veil over the board while it turns grey at the end of a game.
    auto* over = panel->Add<ImageView>("ObjcGameOver");
    // The veil belongs to the panel, outside the scaled board, so it repeats the frame's geometry
    // by hand: (640 + 40) × 0.8 = 544 wide, with corner radius 40 × 0.8 = 32. Changes to the
    // frame's margin, radius or scale must be mirrored here.
    over->SetPosition({ 0.0f, BOARD_Y + GRID_CENTRE_Y * BOARD_SCALE });
    over->SetSize({ (GRID_W + 40.0f) * BOARD_SCALE, (GRID_H + 40.0f) * BOARD_SCALE });
    over->SetCornerRadius(32.0f);
    over->SetColor(Color { 0.05f, 0.06f, 0.12f, 0.45f });
    term(*ViewKit::Label(*over, "TextGameOver", "", 72.0f, { 0.0f, 0.0f }, { 520.0f, 90.0f }), "Ui_GameOver");
    over->SetVisible(false);
    built.objcGameOver = over;

    // Comes last because it is handed the finished panel and board, together with the views and
    // the bindings list gathered so far.
    ItemOverlayLayout::Built items = ItemOverlayLayout::Build(*panel, *board, tweens, v, localization, built.terms);
    built.buttonCancelUsingItem = items.buttonCancelUsingItem;
    built.buttonTouchUnDo = items.buttonTouchUnDo;
    return built;
}

}

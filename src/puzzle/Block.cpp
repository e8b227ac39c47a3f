/*
 * Builds a number tile from child views and keeps its number, colours, guide line and touch
 * callbacks together. The number is held as a power of two: DisplayPower turns it into text or the
 * infinity sign, and SetNumber then colours tile and line to match. Touch events pass through
 * Relay to the actions given to SetData. Falls, punches, fades and the combo label run on a tween
 * manager supplied from outside.
 */
#include "puzzle/Block.h"

#include "engine/TextView.h"
#include "engine/TweenManager.h"
#include "puzzle/BestCover.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BlockTile.h"
#include "puzzle/GuideLine.h"
#include "data/PuzzleRecord.h"
#include "puzzle/RoundedFrame.h"
#include "puzzle/Static.h"
#include "ui/TermLabel.h"

#include <cmath>

namespace chainly {

namespace {

    constexpr Color GRAY_TEXT { 0.9f, 0.9f, 0.9f, 1.0f };
    constexpr Color GRAY_TILE { 0.5f, 0.5f, 0.5f, 1.0f };

}

Block::Block(TweenManager& tweens, const std::vector<Color>& palette, View* lineLayer, std::string name)
    : View(std::move(name))
    , m_tweens(tweens)
    , m_palette(palette)
{
    SetSize({ TILE_SIZE, TILE_SIZE });

    imageBlock = Add<BlockTile>("ImageBlock");
    imageBlock->SetSize({ TILE_SIZE, TILE_SIZE });

    textNumbrer = Add<TextView>("TextNumber");
    textNumbrer->SetSize({ TILE_SIZE - 14.0f, 64.0f });
    textNumbrer->SetPosition({ 0.0f, 2.0f });
    textNumbrer->SetFontSize(46.0f);
    textNumbrer->Style().bold = true;
    textNumbrer->Style().shrinkToFit = true;

    objcUnlimited = Add<TextView>("ObjcUnlimited", "\u221E");
    objcUnlimited->SetSize({ TILE_SIZE - 14.0f, 80.0f });
    objcUnlimited->SetPosition({ 0.0f, 4.0f });
    objcUnlimited->SetFontSize(76.0f);
    objcUnlimited->Style().bold = true;
    objcUnlimited->SetVisible(false);

    bestNumberCover = Add<BestCover>("BestNumberCover");
    bestNumberCover->SetSize({ TILE_SIZE + 6.0f, TILE_SIZE + 6.0f });
    bestNumberCover->SetVisible(false);

    auto* linked = Add<RoundedFrame>("ImageLinked", 5.0f, 24.0f);
    linked->SetSize({ TILE_SIZE + 2.0f, TILE_SIZE + 2.0f });
    linked->SetColor(Color { 1.0f, 1.0f, 1.0f, 0.85f });
    linked->SetVisible(false);
    imageLinked = linked;

    auto* selected = Add<RoundedFrame>("ImageSelected", 7.0f, 26.0f);
    selected->SetSize({ TILE_SIZE + 10.0f, TILE_SIZE + 10.0f });
    selected->SetColor(Color::White());
    selected->SetVisible(false);
    imageSelected = selected;

    textCombo = Add<TextView>("TextCombo");
    textCombo->SetSize({ 260.0f, 48.0f });
    textCombo->SetFontSize(36.0f);
    textCombo->Style().bold = true;
    textCombo->SetVisible(false);

    // With a shared layer the line is that layer's child and takes no part in the block's own
    // transform. Without one it is the block's child, moved to the first place so that it lies
    // behind the tile.
    View& lineParent = lineLayer ? *lineLayer : static_cast<View&>(*this);
    imageLine = lineParent.Add<GuideLine>(Name().empty() ? "ImageLine" : Name() + "Line");
    if (!lineLayer)
        imageLine->SetSiblingIndex(0);
}

Color Block::ColorOf(const std::vector<Color>& table, int p) const
{
    return BlockPalette::ColorOf(table, p);
}

// ldexp(1.0, p) is 2 to the power p, so p = 10 passes 1024 to the formatter. From maxPower upwards
// the stored power is held at maxPower and the infinity sign takes the place of the text.
void Block::DisplayPower(int p)
{
    textNumbrer->SetText(Static::ShowDoubleInShortString(std::ldexp(1.0, p)));
    if (p < PuzzleRecord::maxPower) {
        power = p;
        objcUnlimited->SetVisible(false);
        textNumbrer->SetVisible(true);
    } else {
        power = PuzzleRecord::maxPower;
        objcUnlimited->SetVisible(true);
        textNumbrer->SetVisible(false);
    }
}

void Block::SetData(int index_, int power_, Color color, Action down, Action enter, Action drag, Action exit, Action up)
{
    index = index_;
    // Both resting positions are read from where the block stands now, so it must be placed before
    // SetData is called.
    originPos = Position();
    initPos = Position();
    DisplayPower(power_);
    // The colour is used as given, not looked up from the power; a later SetNumber replaces it
    // with the table's colour.
    imageBlock->SetColor(color);
    imageLine->SetColor(color);
    actionPointDown = std::move(down);
    actionEnter = std::move(enter);
    actionDrag = std::move(drag);
    actionExit = std::move(exit);
    actionPointUp = std::move(up);
}

// The combo label appears only on the block flagged as last and from a count of 6: a count of 5
// changes just the number and colours.
void Block::SetNumber(int power_, const std::vector<Color>& color, bool isLast, int comboCount)
{
    SetNumber(power_, color);
    textNumbrer->SetColor(Color::White());
    if (!isLast || comboCount < 6)
        return;
    // An earlier run must be stopped first, or its completion would hide the label being shown
    // now.
    m_tweens.KillTarget(*textCombo);
    if (comboTerm)
        comboTerm->Set("Ui_Combo", { std::to_string(comboCount) });
    textCombo->SetPosition({ 0.0f, 0.0f });
    textCombo->SetColor(Color::White());
    textCombo->SetVisible(true);
    // The label floats above the neighbours while it rises.
    SetAsLastSibling();
    // The label stays solid for 0.5 seconds and fades over the next 0.5, so the fade ends together
    // with the one-second rise.
    m_tweens.Fade(*textCombo, 0.0f, 0.5f).SetDelay(0.5f);
    TextView* label = textCombo;
    // The fade leaves the label's alpha at 0, so the completion restores full white once the label
    // is hidden.
    m_tweens.MoveY(*textCombo, COMBO_RISE, 1.0f).OnComplete([label] {
        label->SetVisible(false);
        label->SetColor(Color::White());
    });
}

void Block::SetNumber(int power_, const std::vector<Color>& color)
{
    DisplayPower(power_);
    // The lookup uses the stored power, not the argument, so a value above maxPower gets the
    // colour of maxPower.
    Color c = ColorOf(color, power);
    imageBlock->SetColor(c);
    imageLine->SetColor(c);
}

void Block::SetAcceptNumber(const std::vector<Color>& blockColors)
{
    // Passing false and 0 repaints the present number from the new table without starting a combo
    // label.
    SetNumber(power, blockColors, false, 0);
}

void Block::SetBestCover(bool isEnable)
{
    bestNumberCover->SetVisible(isEnable);
}

bool Block::IsBestCover() const
{
    // The cover's visibility is the state itself, with no separate flag, so hiding the view by
    // other means also changes this answer. IsLinked works the same way.
    return bestNumberCover->IsVisible();
}

void Block::SetSelect()
{
    imageSelected->SetVisible(true);
}

void Block::UnSetSelect()
{
    imageSelected->SetVisible(false);
}

void Block::SetLinked(bool isLinked)
{
    imageLinked->SetVisible(isLinked);
}

bool Block::IsLinked() const
{
    return imageLinked->IsVisible();
}

void Block::SelectedNumber()
{
    // Running tweens are completed first so that the punch starts from a settled scale; repeated
    // taps would otherwise build on a half-finished swing.
    m_tweens.CompleteTarget(*this);
    m_tweens.PunchScale(*this, { 0.2f, 0.2f }, 0.5f, 1, 1.0f);
}

// SetLine(0, 0) hides the line, while a zero height with another angle leaves it visible without
// length. A line in a shared layer takes the block's position only during this call, so it has to
// be set again after the block moves.
void Block::SetLine(float height, float angle)
{
    if (height <= 0.0f && angle == 0.0f) {
        imageLine->SetSize({ GuideLine::WIDTH, 0.0f });
        imageLine->SetRotation(0.0f);
        imageLine->SetVisible(false);
        return;
    }
    // In a shared layer the line stands where the block stands.
    if (imageLine->Parent() != this)
        imageLine->SetPosition(Position());
    imageLine->SetSize({ GuideLine::WIDTH, height });
    imageLine->SetRotation(angle);
    imageLine->SetVisible(true);
}

void Block::SetTopPos()
{
    // The block keeps its column from originPos and takes only the height from ENTRY_Y. The scale
    // is reset in case an earlier animation left it changed.
    SetPosition({ originPos.x, ENTRY_Y });
    SetScale(1.0f);
}

void Block::SetInitPos()
{
    SetPosition(initPos);
}

TweenRef Block::SetMoveDown(int moveCount, float distY, float duration, float delay, const EaseFunction& curve)
{
    // Moves with a count below 2 take twice as long: a duration of 0.2 becomes 0.4 for a count of
    // 1 and stays 0.2 for 2.
    float d = moveCount < 2 ? duration * 2.0f : duration;
    TweenRef t = m_tweens.MoveY(*this, distY, d).SetDelay(delay);
    // An empty curve leaves the tween's own easing in place, since SetEase is then not called.
    if (curve)
        t.SetEase(curve);
    return t;
}

TweenRef Block::SetGrayColor()
{
    m_tweens.ColorTo(*textNumbrer, GRAY_TEXT, 0.5f);
    // Only the tile's tween is returned, but the text fades over the same 0.5 seconds, so a caller
    // can time both by it.
    return m_tweens.ColorTo(*imageBlock, GRAY_TILE, 0.5f);
}

void Block::SetOriginColor()
{
    // The grey fades are stopped before the colours are set, because a running fade would
    // overwrite them on its next step.
    m_tweens.KillTarget(*textNumbrer);
    m_tweens.KillTarget(*imageBlock);
    textNumbrer->SetColor(Color::White());
    imageBlock->SetColor(ColorOf(m_palette, power));
}

void Block::StopAnimations(bool complete)
{
    // This targets the block itself, as its falls and punches do; fades on the text, tile and
    // combo label have those views as their targets.
    m_tweens.KillTarget(*this, complete);
}

void Block::Relay(const Action& action, const TouchEvent& e)
{
    // The action receives only the block, so the pointer position is stored before the call. It is
    // updated even when no action is set.
    m_pointerCanvas = e.position;
    if (action)
        action(*this);
}

void Block::PointerDownEvent(const TouchEvent& e)
{
    Relay(actionPointDown, e);
}

void Block::PointerUpEvent(const TouchEvent& e)
{
    Relay(actionPointUp, e);
}

void Block::PointerEnterEvent(const TouchEvent& e)
{
    Relay(actionEnter, e);
}

void Block::PointerExitEvent(const TouchEvent& e)
{
    Relay(actionExit, e);
}

void Block::DragEvent(const TouchEvent& e)
{
    Relay(actionDrag, e);
}

}

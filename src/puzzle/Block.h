#pragma once

#include "engine/Ease.h"
#include "engine/TweenRef.h"
#include "engine/View.h"

#include <functional>
#include <vector>

namespace chainly {

class BlockTile;
class GuideLine;
class TermLabel;
class TextView;
class TweenManager;

// The view of one board cell: shows the number and colour of a power and relays touches to the
// board. It owns no game state beyond what it displays; PuzzleManager finds blocks by `index`.
class Block : public View {
public:
    using Action = std::function<void(Block&)>;

    // `palette` is the board's colour table (outlives the block). The guide line goes into
    // `lineLayer` when given (a layer over all tiles sharing this block's parent space), else into the block.
    Block(TweenManager& tweens, const std::vector<Color>& palette, View* lineLayer = nullptr, std::string name = {});

    void SetData(int index, int power, Color color, Action actionPointDown, Action actionEnter, Action actionDrag,
        Action actionExit, Action actionPointUp);
    void SetNumber(int power, const std::vector<Color>& color, bool isLast, int comboCount);
    // The tutorial's form: display and tint only.
    void SetNumber(int power, const std::vector<Color>& color);
    void SetAcceptNumber(const std::vector<Color>& blockColors);

    void SetBestCover(bool isEnable);
    bool IsBestCover() const;
    void SetSelect();
    void UnSetSelect();
    // The soft white ring of a block that is part of the chain being linked.
    void SetLinked(bool isLinked);
    bool IsLinked() const;
    // A short punch: the block was linked.
    void SelectedNumber();
    // The guide line: `height` long, rotated `angle` degrees; (0, 0) hides it.
    void SetLine(float height, float angle);
    // The entry point above the column.
    void SetTopPos();
    void SetInitPos();
    TweenRef SetMoveDown(int moveCount, float distY, float duration, float delay, const EaseFunction& curve);
    TweenRef SetGrayColor();
    void SetOriginColor();

    // Stops (or finishes) every animation of the block's own transform.
    void StopAnimations(bool complete = false);

    int power { 1 };
    int index { 0 };
    Vec2 originPos;
    Vec2 initPos;
    Action actionPointDown;
    Action actionEnter;
    Action actionDrag;
    Action actionExit;
    Action actionPointUp;

    BlockTile* imageBlock { nullptr };
    GuideLine* imageLine { nullptr };
    TextView* textNumbrer { nullptr };
    TextView* textCombo { nullptr };
    // Writes textCombo in the current language; the layout owns it.
    TermLabel* comboTerm { nullptr };
    View* bestNumberCover { nullptr };
    TextView* objcUnlimited { nullptr };
    View* imageSelected { nullptr };
    View* imageLinked { nullptr };

    // Where the finger was at the last relayed event, canvas coordinates.
    Vec2 PointerCanvas() const { return m_pointerCanvas; }

    bool HandlesTouch() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void PointerDownEvent(const TouchEvent& e) override;
    void PointerUpEvent(const TouchEvent& e) override;
    void PointerEnterEvent(const TouchEvent& e) override;
    void PointerExitEvent(const TouchEvent& e) override;
    void BeginDragEvent(const TouchEvent&) override { }
    void DragEvent(const TouchEvent& e) override;
    void EndDragEvent(const TouchEvent&) override { }

    static constexpr float TILE_SIZE { 116.0f };
    static constexpr float ENTRY_Y { 621.0f };
    static constexpr float COMBO_RISE { 100.0f };

private:
    void DisplayPower(int p);
    Color ColorOf(const std::vector<Color>& table, int p) const;
    void Relay(const Action& action, const TouchEvent& e);

    TweenManager& m_tweens;
    const std::vector<Color>& m_palette;
    Vec2 m_pointerCanvas;
};

}

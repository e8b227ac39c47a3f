#pragma once

#include "engine/View.h"

namespace chainly {

// Small flat icons drawn by the program in the view's colour: the item buttons, the video reward,
// the coin and the new-game key. Drawn in a 100 x 100 box scaled to the view's size.
class IconView : public View {
public:
    enum class Kind { Hammer, Switch, Undo, Video, Coin, NewGame };

    IconView(Kind kind, std::string name = {});

    Kind GetKind() const { return m_kind; }
    void Paint(Painter& painter, float alpha) const override;

private:
    Kind m_kind;
};

}

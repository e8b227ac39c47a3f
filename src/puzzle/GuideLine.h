#pragma once

#include "engine/View.h"

namespace chainly {

// The guide line from a linked block towards the next one or the finger: a white bar with a core
// of the block's colour (the view's colour), so it reads over tiles of any colour. Its pivot is at
// the top middle: the bar runs from the block's centre along the view's down direction.
class GuideLine : public View {
public:
    explicit GuideLine(std::string name = {});

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float WIDTH { 20.0f };
};

}

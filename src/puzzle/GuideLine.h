#pragma once

#include "engine/View.h"

namespace chainly {

// The guide line from a linked block towards the next one or the finger: a white bar rimmed with
// a darker shade of the block's colour (the view's colour), so it reads over any tile. Its pivot
// is at the top middle: the line runs from the block's centre along the view's down direction,
// and the bar is drawn between the numbers, leaving END_INSET free at both ends.
class GuideLine : public View {
public:
    explicit GuideLine(std::string name = {});

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float WIDTH { 20.0f };
    static constexpr float END_INSET { 36.0f };
};

}

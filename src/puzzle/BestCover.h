#pragma once

#include "engine/View.h"

namespace chainly {

// The best-number cover: a gold rim round the tile and a small crown on its top edge, marking the
// blocks that hold the game's best power.
class BestCover : public View {
public:
    explicit BestCover(std::string name = {});

    void Paint(Painter& painter, float alpha) const override;
};

}

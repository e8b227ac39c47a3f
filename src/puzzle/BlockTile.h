#pragma once

#include "engine/ImageView.h"

namespace chainly {

// The face of a block: a rounded tile of the view's colour with a darker lip below and a soft
// gloss on its upper half. Everything derives from the one colour, so tinting and fading the
// view (greying at game over) changes the whole tile.
class BlockTile : public ImageView {
public:
    explicit BlockTile(std::string name = {});

    void Paint(Painter& painter, float alpha) const override;

    static constexpr float LIP { 6.0f };
};

}

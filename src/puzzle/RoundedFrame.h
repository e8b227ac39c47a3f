#pragma once

#include "engine/View.h"

namespace chainly {

// A rounded-rectangle ring of the view's colour along the edge of its rectangle: the board frame,
// the switch highlight, the best-number rim. Does not catch touches.
class RoundedFrame : public View {
public:
    explicit RoundedFrame(std::string name = {}, float thickness = 6.0f, float cornerRadius = 20.0f);

    float Thickness() const { return m_thickness; }
    void SetThickness(float thickness) { Assign(m_thickness, thickness); }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius) { Assign(m_cornerRadius, radius); }

    void Paint(Painter& painter, float alpha) const override;

    // Fills the ring between `outer` and `outer` inset by `thickness` as convex quads.
    static void FillRing(Painter& painter, const Rect& outer, float cornerRadius, float thickness, Color color);

private:
    float m_thickness { 6.0f };
    float m_cornerRadius { 20.0f };
};

}

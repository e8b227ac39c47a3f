/*
 * Draws each icon from simple filled shapes laid out in a box 100 units wide, with the origin in
 * the middle and y pointing up. Paint builds a Pen with the scale and colour, then picks the
 * shapes by kind; Pen's Bar, Arc and Head all end in Poly, which scales the points once and fills
 * them.
 */
#include "puzzle/IconView.h"

#include "engine/Painter.h"
#include "puzzle/CoinAnimator.h"

#include <cmath>
#include <vector>

namespace chainly {

namespace {

    constexpr float PI { 3.14159265f };

    struct Pen {
        Painter& painter;
        float scale;
        Color color;

        Vec2 P(Vec2 p) const { return p * scale; }
        void Poly(std::initializer_list<Vec2> points) const
        {
            std::vector<Vec2> scaled;
            for (Vec2 p : points)
                scaled.push_back(P(p));
            painter.FillPolygon(scaled, color);
        }
        // A bar of `width` from a to b.
        void Bar(Vec2 a, Vec2 b, float width) const
        {
            Vec2 d = b - a;
            float len = d.Length();
            // Equal end points have no direction, and the division by len below needs one.
            if (len <= 0.0f)
                return;
            Vec2 n { -d.y / len * width * 0.5f, d.x / len * width * 0.5f };
            Poly({ a + n, a - n, b - n, b + n });
        }
        // An arc of `width` round `centre`, from angle a0 to a1 (radians, counter-clockwise).
        void Arc(Vec2 centre, float radius, float a0, float a1, float width) const
        {
            constexpr int STEPS { 14 };
            float r0 = radius - width * 0.5f, r1 = radius + width * 0.5f;
            for (int i = 0; i < STEPS; ++i) {
                // Each step's end angle uses the same formula as the next step's start, so
                // neighbouring quads share an edge; the 306-degree Undo arc gets about 22 degrees
                // a step.
                float t0 = a0 + (a1 - a0) * static_cast<float>(i) / STEPS;
                float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / STEPS;
                Vec2 u0 { std::cos(t0), std::sin(t0) }, u1 { std::cos(t1), std::sin(t1) };
                Poly({ centre + u0 * r0, centre + u0 * r1, centre + u1 * r1, centre + u1 * r0 });
            }
        }
        // An arrow head at `tip` pointing along `dir`.
        void Head(Vec2 tip, Vec2 dir, float size) const
        {
            float len = dir.Length();
            Vec2 u = dir / len;
            Vec2 n { -u.y, u.x };
            Vec2 back = tip - u * size;
            Poly({ tip, back + n * (size * 0.75f), back - n * (size * 0.75f) });
        }
    };

}

IconView::IconView(Kind kind, std::string name)
    : View(std::move(name))
    , m_kind(kind)
{
    SetSize({ 64.0f, 64.0f });
}

void IconView::Paint(Painter& painter, float alpha) const
{
    Color c = GetColor();
    c.a *= alpha;
    if (c.a <= 0.0f)
        return;
    // The smaller side sets the scale, so icons keep their proportions: 64 x 64 gives 0.64, 200 x
    // 100 gives 1.
    Pen pen { painter, std::min(Size().x, Size().y) / 100.0f, c };
    switch (m_kind) {
    case Kind::Hammer: {
        // Head across the top, handle down to the lower left.
        Vec2 u { std::cos(PI * 0.25f), std::sin(PI * 0.25f) };
        Vec2 n { -u.y, u.x };
        Vec2 headCentre = Vec2 { 14.0f, 14.0f };
        pen.Bar(headCentre - n * 30.0f, headCentre + n * 30.0f, 26.0f);
        // The handle starts 6 units from the head's centre, inside its 13-unit half thickness, so
        // the two overlap.
        pen.Bar(headCentre - u * 6.0f, Vec2 { -34.0f, -34.0f }, 13.0f);
        break;
    }
    case Kind::Switch:
        pen.Bar({ -38.0f, 16.0f }, { 24.0f, 16.0f }, 11.0f);
        // The head's back lies at x = 42 - 20 = 22, two units inside the bar's end at 24, which
        // closes the joint.
        pen.Head({ 42.0f, 16.0f }, { 1.0f, 0.0f }, 20.0f);
        pen.Bar({ 38.0f, -16.0f }, { -24.0f, -16.0f }, 11.0f);
        pen.Head({ -42.0f, -16.0f }, { -1.0f, 0.0f }, 20.0f);
        break;
    case Kind::Undo:
        pen.Arc({ 4.0f, -4.0f }, 30.0f, -PI * 0.75f, PI * 0.95f, 11.0f);
        pen.Head({ -44.0f, 0.0f }, { -0.35f, -1.0f }, 22.0f);
        break;
    case Kind::NewGame:
        pen.Arc({ 0.0f, 0.0f }, 30.0f, PI * 0.15f, PI * 1.85f, 11.0f);
        pen.Head({ 36.0f, 22.0f }, { 0.45f, 1.0f }, 22.0f);
        break;
    case Kind::Video:
        painter.FillRoundedRect(Rect::Centered({ 0, 0 }, Vec2 { 92.0f, 68.0f } * pen.scale), 14.0f * pen.scale, c);
        // Changed only after the body is drawn; keeping c.a lets the triangle fade with it.
        pen.color = Color { 0.12f, 0.14f, 0.25f, c.a };
        pen.Poly({ { -12.0f, -18.0f }, { 22.0f, 0.0f }, { -12.0f, 18.0f } });
        break;
    case Kind::Coin:
        // Takes only the alpha from the view's colour.
        CoinAnimator::PaintCoin(painter, { 0.0f, 0.0f }, 46.0f * pen.scale, c.a);
        break;
    }
}

}

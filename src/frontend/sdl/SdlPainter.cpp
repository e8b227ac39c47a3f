/*
 * Draws rectangles, convex polygons, text and pictures through an SDL renderer, taking local
 * coordinates with y up and mapping them to device pixels with the current transform. Shapes and
 * images that stay level are drawn as texture copies or plain fills; turned ones become triangles
 * gathered in m_vertices and m_indices, which Submit sends and empties. Drawing belongs between
 * BeginFrame, which sets the base transform and the canvas clip, and EndFrame, which undoes the
 * clip. ClipChanged keeps m_clipEmpty, which the public drawing calls test before doing any work,
 * and m_triangles tallies the frame's load.
 */
#include "frontend/sdl/SdlPainter.h"

#include "engine/Canvas.h"
#include "engine/TextWrap.h"
#include "engine/Utf8.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace chainly {

namespace {

constexpr float PI = 3.14159265358979f;

SDL_Color ToSdl(Color c)
{
    return { Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a) };
}

SDL_Vertex Vertex(Vec2 p, SDL_Color c, float u = 0.0f, float v = 0.0f)
{
    return { { p.x, p.y }, c, { u, v } };
}

}

SdlPainter::SdlPainter(SDL_Renderer* renderer, FontLibrary& fonts, PictureCache& pictures)
    : m_renderer(renderer)
    , m_fonts(fonts)
    , m_pictures(pictures)
    , m_solids(renderer)
{
}

// Tiles the area with a cached block of the colour, cutting the last column and row to fit: an
// area 2.5 blocks wide takes two full tiles and a half one. If the cache gives no block, one plain
// fill does it. Empty areas are accepted, so callers may pass pieces that shrank to nothing.
void SdlPainter::FillPixels(const SDL_Rect& area, SDL_Color color)
{
    if (area.w <= 0 || area.h <= 0)
        return;
    if (SDL_Texture* block = m_solids.Block(color)) {
        const int n = SolidTextureCache::BLOCK;
        for (int y = area.y; y < area.y + area.h; y += n) {
            for (int x = area.x; x < area.x + area.w; x += n) {
                SDL_Rect src { 0, 0, std::min(n, area.x + area.w - x), std::min(n, area.y + area.h - y) };
                SDL_Rect dst { x, y, src.w, src.h };
                SDL_RenderCopy(m_renderer, block, &src, &dst);
            }
        }
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(m_renderer, &area);
    // Back to the blend mode BeginFrame set, which later drawing in the frame counts on.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// Draws the rectangle on whole pixels when the transform neither turns nor skews. False means
// nothing was drawn and the caller must take the triangle path; true also covers a rectangle that
// rounds away to no pixels.
bool SdlPainter::FillRoundedRectAligned(const Rect& rect, float cornerRadius, SDL_Color color)
{
    const Affine& m = Transform();
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f)
        return false;
    Vec2 p0 = m.Apply({ rect.Left(), rect.Bottom() });
    Vec2 p1 = m.Apply({ rect.Right(), rect.Top() });
    // The edges are rounded, not the size, so rectangles sharing an edge meet without a gap or
    // overlap: 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at 20.6 starts at 21. Min
    // and max absorb the y flip.
    int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
    int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
    int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
    int y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return true;
    float rpx = cornerRadius * std::min(std::fabs(m.a), std::fabs(m.d));
    // Half the shorter side at most, rounded down: a 9 pixel side allows a radius of 4 and leaves
    // a centre column 1 pixel wide.
    int r = std::clamp(static_cast<int>(std::lround(rpx)), 0, std::min(w, h) / 2);

    if (r == 0) {
        FillPixels({ x0, y0, w, h }, color);
    } else {
        // A centre column and two side pieces, none overlapping, so translucent colours blend once.
        FillPixels({ x0 + r, y0, w - 2 * r, h }, color);
        FillPixels({ x0, y0 + r, r, h - 2 * r }, color);
        FillPixels({ x1 - r, y0 + r, r, h - 2 * r }, color);
        // The disc is 2r pixels on a side and each corner copies one quarter of it. The white disc
        // is shared between colours, so its tint is set again at each use.
        SDL_Texture* disc = m_solids.Disc(color, r);
        if (!disc) {
            disc = m_solids.WhiteDisc(r);
            SDL_SetTextureColorMod(disc, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(disc, color.a);
        }
        const SDL_Rect corners[4][2] = {
            { { 0, 0, r, r }, { x0, y0, r, r } },
            { { r, 0, r, r }, { x1 - r, y0, r, r } },
            { { 0, r, r, r }, { x0, y1 - r, r, r } },
            { { r, r, r, r }, { x1 - r, y1 - r, r, r } },
        };
        for (const auto& corner : corners)
            SDL_RenderCopy(m_renderer, disc, &corner[0], &corner[1]);
    }
    // Seven pieces (three fills and four corners) count as two triangles each; a plain rectangle
    // counts as one piece, however many tiles it took.
    m_triangles += r > 0 ? 14 : 2;
    return true;
}

void SdlPainter::BeginFrame(const Letterbox& box)
{
    m_triangles = 0;
    m_solids.BeginFrame();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // The transform is set before the clip because the clip is given in canvas units, while
    // ClipChanged reads it back in device pixels.
    SetBaseTransform(box.CanvasToDevice());
    PushClip(Rect { 0.0f, 0.0f, Canvas::WIDTH, Canvas::HEIGHT });
}

void SdlPainter::EndFrame()
{
    PopClip();
    // Lifts the renderer's own clip too, so drawing after the frame is not cut to the canvas.
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlPainter::ClipChanged()
{
    const auto& clip = Clip();
    if (!clip) {
        m_clipEmpty = false;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Rounds outwards so partly covered edge pixels stay: 10.2 to 20.7 becomes x 10, width 11.
    SDL_Rect r;
    r.x = static_cast<int>(std::floor(clip->x0));
    r.y = static_cast<int>(std::floor(clip->y0));
    r.w = static_cast<int>(std::ceil(clip->x1)) - r.x;
    r.h = static_cast<int>(std::ceil(clip->y1)) - r.y;
    // An empty clip is not passed to SDL; the renderer keeps its previous one, so a drawing method
    // must test m_clipEmpty or it would paint through that old clip.
    m_clipEmpty = r.w <= 0 || r.h <= 0;
    if (!m_clipEmpty)
        SDL_RenderSetClipRect(m_renderer, &r);
}

// Sends the gathered triangles in one call; a null texture means vertex colours alone. The lists
// are left empty, so the next batch can start by appending, and a call with nothing gathered draws
// nothing.
void SdlPainter::Submit(SDL_Texture* texture)
{
    if (!m_indices.empty()) {
        SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
            static_cast<int>(m_indices.size()));
        m_triangles += m_indices.size() / 3;
    }
    m_vertices.clear();
    m_indices.clear();
}

// Fills a convex outline given in order, in device pixels and in either direction, with an edge
// that fades over about one pixel. The input must not be m_outline itself, which is cleared here
// first.
void SdlPainter::FillConvexDevice(const std::vector<Vec2>& input, SDL_Color color)
{
    // Drop repeated points (arcs meeting on a side of exactly twice the radius).
    std::vector<Vec2>& pts = m_outline;
    pts.clear();
    for (Vec2 p : input) {
        if (pts.empty() || Vec2::Distance(p, pts.back()) > 0.01f)
            pts.push_back(p);
    }
    while (pts.size() > 1 && Vec2::Distance(pts.front(), pts.back()) <= 0.01f)
        pts.pop_back();
    const int n = static_cast<int>(pts.size());
    if (n < 3)
        return;

    // Twice the signed area. Its sign gives the winding, which edgeNormal uses to point outwards
    // whichever way the outline runs; a nearly flat outline is dropped.
    float area = 0.0f;
    Vec2 centre;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
        centre += a;
    }
    centre = centre / static_cast<float>(n);
    if (std::fabs(area) < 1e-4f)
        return;
    float orient = area > 0.0f ? 1.0f : -1.0f;

    auto edgeNormal = [&](int i) {
        Vec2 d = pts[(i + 1) % n] - pts[i];
        float len = d.Length();
        return len > 0.0f ? Vec2 { d.y / len * orient, -d.x / len * orient } : Vec2 {};
    };

    SDL_Color clear = color;
    clear.a = 0;
    m_vertices.clear();
    m_indices.clear();
    m_vertices.push_back(Vertex(centre, color));
    std::vector<Vec2> normals(n);
    for (int i = 0; i < n; ++i)
        normals[i] = edgeNormal(i);
    for (int i = 0; i < n; ++i) {
        Vec2 a = normals[(i + n - 1) % n];
        Vec2 b = normals[i];
        Vec2 sum = a + b;
        float len = sum.Length();
        Vec2 nv = len > 1e-6f ? sum / len : b;
        float cosHalf = nv.x * b.x + nv.y * b.y;
        // Each corner moves along the bisector far enough to shift both edges by half a pixel: 0.5
        // / 0.707 = 0.707 at a right angle. The floor of 0.35 stops sharp points from growing
        // spikes, at about 1.43 pixels.
        float miter = 0.5f / std::max(cosHalf, 0.35f);
        m_vertices.push_back(Vertex(pts[i] - nv * miter, color));
        m_vertices.push_back(Vertex(pts[i] + nv * miter, clear));
    }
    // Vertex 0 is the centre; corner i has its solid inner point at 1 + 2i and its clear outer
    // point right after. Each side adds one fan triangle and two for the fading rim, so four
    // corners give 9 vertices and 12 triangles.
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        int inI = 1 + 2 * i, outI = inI + 1;
        int inJ = 1 + 2 * j, outJ = inJ + 1;
        m_indices.insert(m_indices.end(), { 0, inI, inJ, inI, outI, outJ, inI, outJ, inJ });
    }
    Submit(nullptr);
}

void SdlPainter::FillRoundedRect(const Rect& rect, float cornerRadius, Color color)
{
    if (m_clipEmpty || color.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f)
        return;
    if (FillRoundedRectAligned(rect, cornerRadius, ToSdl(color)))
        return;
    const Affine& m = Transform();
    float r = std::clamp(cornerRadius, 0.0f, std::min(rect.w, rect.h) * 0.5f);
    float rpx = r * m.ScaleFactor();
    std::vector<Vec2> device;
    if (rpx < 0.5f) {
        device = { m.Apply({ rect.Left(), rect.Bottom() }), m.Apply({ rect.Right(), rect.Bottom() }),
            m.Apply({ rect.Right(), rect.Top() }), m.Apply({ rect.Left(), rect.Top() }) };
    } else {
        // More segments for larger arcs, growing with the square root of the radius: 16 pixels
        // gives ceil(4 * 1.6) = 7.
        int segments = std::clamp(static_cast<int>(std::ceil(std::sqrt(rpx) * 1.6f)), 2, 24);
        // The centres follow the order of the arcs, from bottom right counterclockwise with y up,
        // so the end of one arc joins the start of the next by a straight side and the outline
        // stays convex.
        const Vec2 centres[4] = { { rect.Right() - r, rect.Bottom() + r }, { rect.Right() - r, rect.Top() - r },
            { rect.Left() + r, rect.Top() - r }, { rect.Left() + r, rect.Bottom() + r } };
        device.reserve(4 * (segments + 1));
        for (int c = 0; c < 4; ++c) {
            float start = -90.0f + 90.0f * c;
            for (int i = 0; i <= segments; ++i) {
                float a = (start + 90.0f * i / segments) * PI / 180.0f;
                device.push_back(m.Apply(centres[c] + Vec2 { std::cos(a) * r, std::sin(a) * r }));
            }
        }
    }
    FillConvexDevice(device, ToSdl(color));
}

// The points must form a convex outline in order, since the fill fans out from their mean; fewer
// than three distinct points draw nothing.
void SdlPainter::FillPolygon(std::span<const Vec2> points, Color color)
{
    if (m_clipEmpty || color.a <= 0.0f)
        return;
    std::vector<Vec2> device;
    device.reserve(points.size());
    for (Vec2 p : points)
        device.push_back(Transform().Apply(p));
    FillConvexDevice(device, ToSdl(color));
}

void SdlPainter::DrawText(std::string_view text, const Rect& rect, const TextStyle& style, Color color)
{
    if (m_clipEmpty || color.a <= 0.0f || text.empty() || !m_fonts.IsUsable())
        return;
    const Affine& m = Transform();
    float devicePerUnit = m.ScaleFactor();
    if (devicePerUnit <= 1e-4f)
        return;

    float size = style.size;
    // Only unwrapped text shrinks, by the tighter of the two ratios: text 200 wide in a rectangle
    // 100 wide is halved, unless its height asks for less still. It is never enlarged.
    if (style.shrinkToFit && !style.wrap) {
        Vec2 natural = m_fonts.Measure(text, size, style.bold);
        float fit = 1.0f;
        if (natural.x > rect.w && natural.x > 0.0f)
            fit = std::min(fit, rect.w / natural.x);
        if (natural.y > rect.h && natural.y > 0.0f)
            fit = std::min(fit, rect.h / natural.y);
        size *= fit;
    }
    int px = FontLibrary::QuantisePixelSize(size * devicePerUnit);
    FontLibrary::Face* face = m_fonts.GetFace(px, style.bold);
    if (!face)
        return;
    // Glyph pixels to local units.
    float unit = size / static_cast<float>(px);

    auto lineWidth = [&](std::string_view line) { return m_fonts.LineWidth(*face, line) * unit; };
    std::vector<std::string_view> lines = BreakLines(text, style.wrap, rect.w, lineWidth);

    float lineHeight = face->lineSkip * unit;
    // The last line adds its height and not a full line skip: three lines of height 20 and skip 24
    // make 68.
    float blockHeight = face->height * unit + lineHeight * static_cast<float>(lines.size() - 1);
    float top = 0.0f;
    switch (style.vAlign) {
    case VAlign::Top: top = rect.Top(); break;
    case VAlign::Middle: top = rect.Center().y + blockHeight * 0.5f; break;
    case VAlign::Bottom: top = rect.Bottom() + blockHeight; break;
    }

    SDL_Color c = ToSdl(color);
    // Glyphs may empty the atlas while being fetched (only when it is full): then set the text again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint64_t generation = m_fonts.Generation();
        struct Quad {
            SDL_Texture* texture;
            SDL_Rect source;
            Vec2 corners[4]; // device: top-left, top-right, bottom-right, bottom-left
        };
        std::vector<Quad> quads;
        float lineTop = top;
        for (std::string_view line : lines) {
            float width = lineWidth(line);
            float x = style.hAlign == HAlign::Left ? rect.Left()
                : style.hAlign == HAlign::Right    ? rect.Right() - width
                                                   : rect.Center().x - width * 0.5f;
            float pen = 0.0f;
            char32_t previous = 0;
            std::size_t pos = 0;
            while (pos < line.size()) {
                char32_t cp = Utf8::Next(line, pos);
                pen += m_fonts.Kerning(*face, previous, cp);
                FontLibrary::Glyph g = m_fonts.GetGlyph(*face, cp);
                // A glyph without a texture draws nothing but still moves the pen, which runs in
                // glyph pixels until unit scales it.
                if (g.texture) {
                    float x0 = x + (pen + g.offsetX) * unit;
                    float x1 = x0 + g.source.w * unit;
                    float y0 = lineTop - g.offsetY * unit, y1 = y0 - g.source.h * unit;
                    quads.push_back({ g.texture, g.source,
                        { m.Apply({ x0, y0 }), m.Apply({ x1, y0 }), m.Apply({ x1, y1 }), m.Apply({ x0, y1 }) } });
                }
                pen += g.advance;
                previous = cp;
            }
            lineTop -= lineHeight;
        }
        // The quads hold atlas textures and positions that a changed generation makes stale, so
        // drawing waits until the whole text has been gathered under one generation.
        if (generation != m_fonts.Generation())
            continue;
        if (UprightTransform()) {
            // Upright text: plain copies, which every renderer does well (the software one far better than
            // triangles).
            for (const Quad& q : quads) {
                SDL_SetTextureColorMod(q.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(q.texture, c.a);
                SDL_FRect dst { q.corners[0].x, q.corners[0].y, q.corners[2].x - q.corners[0].x, q.corners[2].y - q.corners[0].y };
                SDL_RenderCopyF(m_renderer, q.texture, &q.source, &dst);
            }
            // Atlas pages are shared with other text, so the tint is taken off again.
            for (const Quad& q : quads) {
                SDL_SetTextureColorMod(q.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(q.texture, 255);
            }
            m_triangles += 2 * quads.size();
            return;
        }
        // One draw call per atlas page; the vertex colours tint the white glyphs.
        std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.texture < b.texture; });
        SDL_Texture* current = nullptr;
        for (const Quad& q : quads) {
            // The first Submit finds empty lists and does nothing; the one after the loop sends
            // the last page.
            if (q.texture != current) {
                Submit(current);
                current = q.texture;
            }
            int w = 0, h = 0;
            SDL_QueryTexture(q.texture, nullptr, nullptr, &w, &h);
            float u0 = static_cast<float>(q.source.x) / w, u1 = static_cast<float>(q.source.x + q.source.w) / w;
            float v0 = static_cast<float>(q.source.y) / h, v1 = static_cast<float>(q.source.y + q.source.h) / h;
            int base = static_cast<int>(m_vertices.size());
            m_vertices.push_back(Vertex(q.corners[0], c, u0, v0));
            m_vertices.push_back(Vertex(q.corners[1], c, u1, v0));
            m_vertices.push_back(Vertex(q.corners[2], c, u1, v1));
            m_vertices.push_back(Vertex(q.corners[3], c, u0, v1));
            m_indices.insert(m_indices.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
        }
        Submit(current);
        return;
    }
}

bool SdlPainter::UprightTransform() const
{
    // Layout y points up, device y down: upright means x kept, y flipped, nothing turned.
    const Affine& m = Transform();
    return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0.0f && m.d < 0.0f;
}

void SdlPainter::DrawPicture(const Picture& picture, const Rect& rect, Color tint)
{
    if (m_clipEmpty || tint.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f)
        return;
    const Affine& m = Transform();
    Vec2 tl = m.Apply({ rect.Left(), rect.Top() }), tr = m.Apply({ rect.Right(), rect.Top() });
    Vec2 br = m.Apply({ rect.Right(), rect.Bottom() }), bl = m.Apply({ rect.Left(), rect.Bottom() });
    // Side lengths are measured after the transform, so a turned picture asks for its true pixel
    // size; 100.2 asks for 101.
    int pw = static_cast<int>(std::ceil(Vec2::Distance(tl, tr)));
    int ph = static_cast<int>(std::ceil(Vec2::Distance(tl, bl)));
    SDL_Texture* texture = m_pictures.Get(picture, pw, ph);
    if (!texture)
        return;
    SDL_Color c = ToSdl(tint);
    if (UprightTransform()) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_FRect dst { tl.x, tl.y, br.x - tl.x, br.y - tl.y };
        SDL_RenderCopyF(m_renderer, texture, nullptr, &dst);
        // The texture comes from the cache and may be drawn again with another tint.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        m_triangles += 2;
        return;
    }
    m_vertices = { Vertex(tl, c, 0, 0), Vertex(tr, c, 1, 0), Vertex(br, c, 1, 1), Vertex(bl, c, 0, 1) };
    m_indices = { 0, 1, 2, 0, 2, 3 };
    Submit(texture);
}

}

#pragma once

#include "engine/Painter.h"
#include "frontend/sdl/Letterbox.h"
#include "frontend/sdl/SolidTextureCache.h"

#include <SDL.h>

#include <vector>

namespace chainly {

class FontLibrary;
class PictureCache;

// The Painter on an SDL_Renderer. Works on any renderer, the software one included (screenshots, tests).
//
// Rounded rectangles that are not rotated (nearly all of them) are snapped to whole pixels and drawn as
// three rectangles plus four anti-aliased corners, copied from textures already in their colour
// (SolidTextureCache): plain copies are what the software renderer does fast. Rotated shapes and polygons become
// triangles (SDL_RenderGeometry) with a one-pixel feather at their edges for anti-aliasing. Text is quads
// from the glyph atlas; pictures are textured quads.
class SdlPainter final : public Painter {
public:
    SdlPainter(SDL_Renderer* renderer, FontLibrary& fonts, PictureCache& pictures);
    ~SdlPainter() override = default;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Starts painting a frame into the renderer's output: the canvas maps in by `box` and drawing is
    // clipped to the canvas area (the bars stay clear).
    void BeginFrame(const Letterbox& box);
    void EndFrame();

    void FillRoundedRect(const Rect& rect, float cornerRadius, Color color) override;
    void FillPolygon(std::span<const Vec2> points, Color color) override;
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style, Color color) override;
    void DrawPicture(const Picture& picture, const Rect& rect, Color tint) override;

    // Triangles submitted since BeginFrame, for the benchmark's report.
    std::size_t TriangleCount() const { return m_triangles; }

protected:
    void ClipChanged() override;

private:
    // Fills a convex polygon given in device space, feathered by half a pixel either side of its edge.
    void FillConvexDevice(const std::vector<Vec2>& points, SDL_Color color);
    void Submit(SDL_Texture* texture);
    // The axis-aligned case; false when the transform rotates or skews.
    bool FillRoundedRectAligned(const Rect& rect, float cornerRadius, SDL_Color color);
    void FillPixels(const SDL_Rect& area, SDL_Color color);
    bool UprightTransform() const;

    SDL_Renderer* m_renderer;
    FontLibrary& m_fonts;
    PictureCache& m_pictures;
    bool m_clipEmpty { false };
    std::size_t m_triangles { 0 };
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vec2> m_outline;
    SolidTextureCache m_solids;
};

}

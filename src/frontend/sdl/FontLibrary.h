#pragma once

#include "engine/TextMetrics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace chainly {

// The game's fonts (DejaVu Sans, regular and bold) and a glyph cache.
//
// Text is set from glyphs rendered once per (pixel size, weight, code point) into atlas textures, so a
// frame of changing numbers costs no rendering of text, only quads. Pixel sizes are quantised (exact up to
// 24 px, then steps of about 8 %) and glyphs drawn slightly scaled: scaling animations would otherwise
// render every glyph again at every frame.
//
// It is also the front end's TextMetrics: widths come from the same advances the painter uses.
class FontLibrary final : public TextMetrics {
public:
    struct Glyph {
        SDL_Texture* texture { nullptr }; // the atlas page, or none for an empty glyph (space)
        SDL_Rect source {};               // in the atlas
        int offsetX { 0 };                // left of the bitmap relative to the pen
        int advance { 0 };
    };
    struct Face {
        TTF_Font* font { nullptr };
        int pixelSize { 0 };
        bool bold { false };
        int height { 0 };   // ascent - descent
        int lineSkip { 0 };
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    static constexpr const char* REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Glyph textures are made on `renderer` (and die with the library).
    explicit FontLibrary(SDL_Renderer* renderer, std::string regularPath = REGULAR_PATH, std::string boldPath = BOLD_PATH);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font files cannot be opened: text is then not drawn (and measured approximately).
    bool IsUsable() const { return m_usable; }

    static int QuantisePixelSize(float pixels);
    Face* GetFace(int pixelSize, bool bold);
    const Glyph& GetGlyph(Face& face, char32_t codePoint);
    int Kerning(Face& face, char32_t previous, char32_t current);
    // Width of one line (no '\n') in the face's pixels.
    int LineWidth(Face& face, std::string_view line);

    Vec2 Measure(std::string_view text, float size, bool bold) const override;

    std::size_t AtlasPageCount() const { return m_pages.size(); }
    // Changes whenever the atlas is emptied: glyphs fetched before are then gone.
    std::uint64_t Generation() const { return m_generation; }
    std::size_t CachedGlyphCount() const;

private:
    struct Page {
        SDL_Texture* texture { nullptr };
        int shelfX { 0 };
        int shelfY { 0 };
        int shelfHeight { 0 };
    };
    TTF_Font* OpenFace(int file, int pixelSize) const;
    bool Pack(int w, int h, SDL_Texture*& texture, SDL_Rect& where);
    void DropAllGlyphs();

    SDL_Renderer* m_renderer { nullptr };
    std::string m_paths[2];
    // The font files, read once: every pixel size opens its face from memory, not from the disk again.
    std::vector<std::uint8_t> m_files[2];
    bool m_usable { false };
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> m_faces;
    std::vector<Page> m_pages;
    ApproxTextMetrics m_fallback;
    std::uint64_t m_generation { 0 };

    static constexpr int PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 8;
};

}

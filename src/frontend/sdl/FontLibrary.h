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
// A code point DejaVu lacks (Hangul, above all) comes from Nanum Gothic of the same weight and pixel
// size, set on DejaVu's baseline. Nanum is read and opened only when a text first needs it.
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
        int offsetY { 0 };                // top of the bitmap below the top of the line
        int advance { 0 };
        bool fromFallback { false };      // set from Nanum Gothic
    };
    struct Face {
        TTF_Font* font { nullptr };
        TTF_Font* fallback { nullptr }; // Nanum Gothic at the same size, once a glyph needed it
        bool fallbackTried { false };
        int pixelSize { 0 };
        bool bold { false };
        int height { 0 };   // ascent - descent
        int lineSkip { 0 };
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    static constexpr const char* REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* FALLBACK_REGULAR_PATH = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    static constexpr const char* FALLBACK_BOLD_PATH = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";

    // Glyph textures are made on `renderer` (and die with the library).
    explicit FontLibrary(SDL_Renderer* renderer, std::string regularPath = REGULAR_PATH, std::string boldPath = BOLD_PATH,
        std::string fallbackRegularPath = FALLBACK_REGULAR_PATH, std::string fallbackBoldPath = FALLBACK_BOLD_PATH);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the font files cannot be opened: text is then not drawn (and measured approximately).
    bool IsUsable() const { return m_usable; }

    static int QuantisePixelSize(float pixels);
    Face* GetFace(int pixelSize, bool bold);
    const Glyph& GetGlyph(Face& face, char32_t codePoint);
    // Kerning only between two glyphs of the same font.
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
    // The font that sets `codePoint` and the code point it draws: '?' of DejaVu when no font has it.
    TTF_Font* FontFor(Face& face, char32_t codePoint, Uint32& drawn);
    TTF_Font* Fallback(Face& face);
    TTF_Font* OpenFace(int file, int pixelSize) const;
    bool Pack(int w, int h, SDL_Texture*& texture, SDL_Rect& where);
    void DropAllGlyphs();

    SDL_Renderer* m_renderer { nullptr };
    // Regular, bold, then their fallbacks.
    std::string m_paths[4];
    // The font files, read once: every pixel size opens its face from memory, not from the disk again.
    std::vector<std::uint8_t> m_files[4];
    bool m_fallbackRead[2] { false, false };
    bool m_usable { false };
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> m_faces;
    std::vector<Page> m_pages;
    ApproxTextMetrics m_fallback;
    std::uint64_t m_generation { 0 };

    static constexpr int GLYPH_PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 8;
};

}

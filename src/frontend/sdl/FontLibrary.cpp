/*
 * Renders characters into shared texture pages, caches them per pixel size and weight, and
 * measures text from the same cached advances. Font files are held in memory and every TTF_Font
 * reads from those bytes, so an entry of m_files must not change while a font is open on it.
 * GetGlyph chooses a font through FontFor, renders, and places the bitmap with Pack. Pack may
 * empty the whole cache, which ends the life of glyph references and textures obtained earlier. If
 * a main font cannot be loaded, GetFace returns null and Measure relies on m_fallback.
 */
#include "frontend/sdl/FontLibrary.h"

#include "engine/Utf8.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

// Returns an empty vector on any failure, which callers treat as a missing font.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return bytes;
    Sint64 size = SDL_RWsize(rw);
    // SDL_RWsize is negative on error. The 64 MiB limit also keeps the size within the int that
    // OpenFace casts to.
    if (size > 0 && size < (64 << 20)) {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read is discarded whole, so a truncated font is never opened.
        if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size())
            bytes.clear();
    }
    SDL_RWclose(rw);
    return bytes;
}

}

FontLibrary::FontLibrary(SDL_Renderer* renderer, std::string regularPath, std::string boldPath,
    std::string fallbackRegularPath, std::string fallbackBoldPath)
    : m_renderer(renderer)
    , m_paths { std::move(regularPath), std::move(boldPath), std::move(fallbackRegularPath), std::move(fallbackBoldPath) }
{
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
        return;
    }
    // Read both files once, so a missing font is reported at start and not at every text.
    for (int i = 0; i < 2; ++i) {
        m_files[i] = ReadWholeFile(m_paths[i]);
        // Opening at a small size tests that the bytes really are a font, not just that the file
        // exists.
        TTF_Font* probe = m_files[i].empty() ? nullptr : OpenFace(i, 12);
        if (!probe) {
            Log::Error("Font not found: " + m_paths[i]);
            return;
        }
        TTF_CloseFont(probe);
    }
    m_usable = true;
}

TTF_Font* FontLibrary::OpenFace(int file, int pixelSize) const
{
    const auto& bytes = m_files[file];
    // SDL does not copy this memory, and the font goes on reading from it. The 1 passed to
    // TTF_OpenFontRW makes SDL_ttf close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

FontLibrary::~FontLibrary()
{
    for (auto& [key, face] : m_faces) {
        if (face->fallback)
            TTF_CloseFont(face->fallback);
        if (face->font)
            TTF_CloseFont(face->font);
    }
    // The textures belong to m_renderer, so the renderer has to outlive this object.
    for (auto& page : m_pages)
        SDL_DestroyTexture(page.texture);
}

// Maps nearby sizes to one pixel size, so that they share a face and its glyphs.
int FontLibrary::QuantisePixelSize(float pixels)
{
    // Written as a negation so that NaN also ends up at 1.
    if (!(pixels > 1.0f))
        return 1;
    // The 0.05 absorbs small excesses: 16.03 stays 16, while 16.2 becomes 17.
    if (pixels <= 24.0f)
        return static_cast<int>(std::ceil(pixels - 0.05f));
    // Round up to the next step of a geometric ladder from 24 px: the glyph is drawn a little smaller.
    float step = std::ceil(std::log(pixels / 24.0f) / std::log(1.08f) - 0.01f);
    // 30 px needs 2.9 steps of 8 %, rounded to 3, and gives 31. 28 px needs 2.003, which the 0.01
    // trims so that it stays at step 2 and gives 28.
    return std::min(1024, static_cast<int>(std::ceil(24.0f * std::pow(1.08f, step))));
}

FontLibrary::Face* FontLibrary::GetFace(int pixelSize, bool bold)
{
    if (!m_usable)
        return nullptr;
    auto key = std::make_pair(pixelSize, bold);
    auto it = m_faces.find(key);
    if (it != m_faces.end())
        return it->second.get();
    auto face = std::make_unique<Face>();
    face->font = OpenFace(bold ? 1 : 0, pixelSize);
    // A failure is not cached, so the next request for this size tries again.
    if (!face->font)
        return nullptr;
    face->pixelSize = pixelSize;
    face->bold = bold;
    face->height = TTF_FontHeight(face->font);
    face->lineSkip = TTF_FontLineSkip(face->font);
    TTF_SetFontKerning(face->font, 1);
    // Taken before the move, which leaves `face` empty.
    Face* raw = face.get();
    m_faces.emplace(key, std::move(face));
    return raw;
}

// Fills a page in shelves, left to right, each new shelf starting below the tallest bitmap of the
// previous one. Only the newest page is tried; gaps in older pages are not reused.
bool FontLibrary::Pack(int w, int h, SDL_Texture*& texture, SDL_Rect& where)
{
    if (w > GLYPH_PAGE_SIZE || h > GLYPH_PAGE_SIZE)
        return false;
    auto tryPage = [&](Page& page) {
        if (page.shelfX + w > GLYPH_PAGE_SIZE) {
            page.shelfY += page.shelfHeight + 1;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        if (page.shelfY + h > GLYPH_PAGE_SIZE)
            return false;
        where = { page.shelfX, page.shelfY, w, h };
        // The spare pixel here and between shelves keeps linear filtering from picking up a
        // neighbouring glyph.
        page.shelfX += w + 1;
        page.shelfHeight = std::max(page.shelfHeight, h);
        texture = page.texture;
        return true;
    };
    if (!m_pages.empty() && tryPage(m_pages.back()))
        return true;
    if (m_pages.size() >= MAX_PAGES) {
        // Full: start over. Only reached by a flood of sizes or scripts; the next frames refill the cache.
        DropAllGlyphs();
    }
    Page page;
    page.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, GLYPH_PAGE_SIZE, GLYPH_PAGE_SIZE);
    if (!page.texture)
        return false;
    SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page.texture, SDL_ScaleModeLinear);
    m_pages.push_back(page);
    return tryPage(m_pages.back());
}

// Glyphs point into the pages, so both go together; the faces and their fonts stay open. The
// raised m_generation no longer matches a value saved before the drop.
void FontLibrary::DropAllGlyphs()
{
    for (auto& [key, face] : m_faces)
        face->glyphs.clear();
    for (auto& page : m_pages)
        SDL_DestroyTexture(page.texture);
    m_pages.clear();
    ++m_generation;
}

TTF_Font* FontLibrary::Fallback(Face& face)
{
    // Remembers failure as well as success, so a face tries its fallback once.
    if (face.fallbackTried)
        return face.fallback;
    face.fallbackTried = true;
    int weight = face.bold ? 1 : 0;
    // m_files and m_paths hold regular, bold, fallback regular and fallback bold, in that order.
    int file = 2 + weight;
    if (!m_fallbackRead[weight]) {
        // Once per weight, so a missing file is reported once and not at every size.
        m_fallbackRead[weight] = true;
        m_files[file] = ReadWholeFile(m_paths[file]);
        TTF_Font* probe = m_files[file].empty() ? nullptr : OpenFace(file, 12);
        if (probe) {
            TTF_CloseFont(probe);
        } else {
            // Empty bytes mark this weight as unusable for every later face.
            m_files[file].clear();
            Log::Error("Fallback font not found, its glyphs show as '?': " + m_paths[file]);
        }
    }
    if (m_files[file].empty())
        return nullptr;
    face.fallback = OpenFace(file, face.pixelSize);
    if (face.fallback)
        TTF_SetFontKerning(face.fallback, 1);
    return face.fallback;
}

// Asks the main font first, so a fallback file is read only when a character is missing there.
// `drawn` receives the code point to render, which becomes '?' when neither font has it.
TTF_Font* FontLibrary::FontFor(Face& face, char32_t codePoint, Uint32& drawn)
{
    drawn = static_cast<Uint32>(codePoint);
    if (TTF_GlyphIsProvided32(face.font, drawn))
        return face.font;
    TTF_Font* fallback = Fallback(face);
    if (fallback && TTF_GlyphIsProvided32(fallback, drawn))
        return fallback;
    drawn = '?';
    return face.font;
}

const FontLibrary::Glyph& FontLibrary::GetGlyph(Face& face, char32_t codePoint)
{
    auto it = face.glyphs.find(codePoint);
    if (it != face.glyphs.end())
        return it->second;

    // Built as a local and stored only after Pack, because Pack may clear face.glyphs, including
    // anything inserted beforehand.
    Glyph glyph;
    Uint32 cp = 0;
    TTF_Font* font = FontFor(face, codePoint, cp);
    glyph.fromFallback = font != face.font;
    // A glyph's bitmap starts at its own font's ascent line: move it so both fonts share DejaVu's baseline.
    if (glyph.fromFallback)
        glyph.offsetY = TTF_FontAscent(face.font) - TTF_FontAscent(font);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
        glyph.advance = advance;
    // A glyph reaching left of the pen, say minx -2, is shifted by -2; a positive minx gives 0.
    glyph.offsetX = std::min(0, minx);

    // Characters without width, such as a space, keep their advance but get no texture.
    if (maxx > minx) {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, cp, SDL_Color { 255, 255, 255, 255 });
        SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (argb) {
            SDL_Texture* texture = nullptr;
            SDL_Rect where {};
            if (Pack(argb->w, argb->h, texture, where)) {
                SDL_UpdateTexture(texture, &where, argb->pixels, argb->pitch);
                glyph.texture = texture;
                glyph.source = where;
            }
        }
        // SDL_FreeSurface accepts null, so a failed render or conversion needs no separate path.
        SDL_FreeSurface(argb);
        SDL_FreeSurface(rendered);
    }
    // Stored even without a texture, so a failed render is not repeated for each text until the
    // cache is dropped.
    return face.glyphs.emplace(codePoint, glyph).first->second;
}

int FontLibrary::Kerning(Face& face, char32_t previous, char32_t current)
{
    // 0 stands for the start of a line, where there is no pair to kern.
    if (!previous)
        return 0;
    Uint32 left = 0, right = 0;
    TTF_Font* font = FontFor(face, previous, left);
    // Kerning tables cover a single font, so a pair split between main and fallback gets none.
    if (FontFor(face, current, right) != font)
        return 0;
    return TTF_GetFontKerningSizeGlyphs32(font, left, right);
}

int FontLibrary::LineWidth(Face& face, std::string_view line)
{
    int width = 0;
    char32_t previous = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        char32_t cp = Utf8::Next(line, pos);
        // The advance is read at once, before a later GetGlyph can clear the cache. Measuring thus
        // also renders glyphs not seen before.
        width += Kerning(face, previous, cp) + GetGlyph(face, cp).advance;
        previous = cp;
    }
    return width;
}

Vec2 FontLibrary::Measure(std::string_view text, float size, bool bold) const
{
    auto* self = const_cast<FontLibrary*>(this); // the cache fills on demand; measuring changes nothing visible
    int px = QuantisePixelSize(size);
    Face* face = self->GetFace(px, bold);
    if (!face)
        return m_fallback.Measure(text, size, bold);
    // Scales from the quantised size back to the requested one: size 30 is measured at 31 px and
    // multiplied by 30/31.
    float unit = size / static_cast<float>(px);
    int widest = 0, lines = 0;
    std::size_t pos = 0;
    // Runs at least once, so empty text has the height of one line, and a trailing newline adds an
    // empty line.
    while (true) {
        std::size_t nl = text.find('\n', pos);
        widest = std::max(widest, self->LineWidth(*face, text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos)));
        ++lines;
        if (nl == std::string_view::npos)
            break;
        pos = nl + 1;
    }
    float height = static_cast<float>(face->height + (lines - 1) * face->lineSkip);
    return { widest * unit, height * unit };
}

// Includes glyphs cached without a texture.
std::size_t FontLibrary::CachedGlyphCount() const
{
    std::size_t n = 0;
    for (const auto& [key, face] : m_faces)
        n += face->glyphs.size();
    return n;
}

}

#include "frontend/sdl/SolidTextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chainly {

namespace {

std::uint64_t KeyOf(SDL_Color c, int radius)
{
    // radius 0 is the flat block
    return (static_cast<std::uint64_t>(radius) << 32) | (static_cast<std::uint64_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a;
}

// Coverage of pixel (x, y) by a disc of radius r centred at (r, r), over one pixel of edge.
float DiscCoverage(int x, int y, int r)
{
    float dx = x + 0.5f - r, dy = y + 0.5f - r;
    return std::clamp(static_cast<float>(r) - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

// One column wider than used: rows whose pitch is not a multiple of 16 bytes keep the software blitter off
// its non-temporal SSE copy, which is several times slower for rectangles this small that are read again.
SDL_Texture* Upload(SDL_Renderer* renderer, int size, const std::vector<Uint32>& pixels, SDL_BlendMode blend)
{
    const int width = size + 1;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, size);
    if (!t)
        return nullptr;
    std::vector<Uint32> padded(static_cast<std::size_t>(width) * size, 0);
    for (int y = 0; y < size; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * size, size, padded.begin() + static_cast<std::ptrdiff_t>(y) * width);
    SDL_UpdateTexture(t, nullptr, padded.data(), width * 4);
    SDL_SetTextureBlendMode(t, blend);
    return t;
}

}

SolidTextureCache::SolidTextureCache(SDL_Renderer* renderer)
    : m_renderer(renderer)
{
}

SolidTextureCache::~SolidTextureCache()
{
    for (auto& [key, e] : m_entries)
        SDL_DestroyTexture(e.texture);
    for (auto& [r, t] : m_whiteDiscs)
        SDL_DestroyTexture(t);
}

SDL_Texture* SolidTextureCache::Find(std::uint64_t key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    it->second.lastUsed = m_frame;
    return it->second.texture;
}

void SolidTextureCache::EvictOne()
{
    auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
        [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    if (oldest == m_entries.end() || oldest->second.lastUsed == m_frame)
        return; // everything is in use this frame: grow rather than pull a texture from under a draw
    SDL_DestroyTexture(oldest->second.texture);
    m_entries.erase(oldest);
}

SDL_Texture* SolidTextureCache::Make(std::uint64_t key, SDL_Color c, int radius)
{
    if (m_createdThisFrame >= NEW_PER_FRAME)
        return nullptr;
    ++m_createdThisFrame;
    if (m_entries.size() >= CAPACITY)
        EvictOne();
    int size = radius > 0 ? 2 * radius : BLOCK;
    std::vector<Uint32> pixels(static_cast<std::size_t>(size) * size);
    Uint32 rgb = (static_cast<Uint32>(c.r) << 16) | (c.g << 8) | c.b;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (radius == 0) {
        std::fill(pixels.begin(), pixels.end(), (static_cast<Uint32>(c.a) << 24) | rgb);
        if (c.a == 255)
            blend = SDL_BLENDMODE_NONE;
    } else {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Same rounding as a colour-modulated white disc, so both paths give the same pixels.
                Uint32 coverage = static_cast<Uint32>(DiscCoverage(x, y, radius) * 255.0f + 0.5f);
                Uint32 alpha = coverage * c.a / 255;
                pixels[static_cast<std::size_t>(y) * size + x] = (alpha << 24) | rgb;
            }
        }
    }
    SDL_Texture* t = Upload(m_renderer, size, pixels, blend);
    if (t)
        m_entries[key] = { t, m_frame };
    return t;
}

SDL_Texture* SolidTextureCache::Block(SDL_Color color)
{
    std::uint64_t key = KeyOf(color, 0);
    if (SDL_Texture* t = Find(key))
        return t;
    return Make(key, color, 0);
}

SDL_Texture* SolidTextureCache::Disc(SDL_Color color, int radius)
{
    std::uint64_t key = KeyOf(color, radius);
    if (SDL_Texture* t = Find(key))
        return t;
    return Make(key, color, radius);
}

SDL_Texture* SolidTextureCache::WhiteDisc(int radius)
{
    auto it = m_whiteDiscs.find(radius);
    if (it != m_whiteDiscs.end())
        return it->second;
    int size = 2 * radius;
    std::vector<Uint32> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Uint32 coverage = static_cast<Uint32>(DiscCoverage(x, y, radius) * 255.0f + 0.5f);
            pixels[static_cast<std::size_t>(y) * size + x] = (coverage << 24) | 0x00ffffffu;
        }
    }
    SDL_Texture* t = Upload(m_renderer, size, pixels, SDL_BLENDMODE_BLEND);
    m_whiteDiscs.emplace(radius, t);
    return t;
}

}

/*
 * Turns pictures into SDL textures and keeps each result in a map for later frames. Get forms the
 * map key, and on a miss Decode opens the bytes or the file, the surface is uploaded and the
 * texture stored. Textures stay owned by the cache until Forget or the destructor destroys them,
 * so callers only borrow them. The renderer is borrowed too and must outlive the cache.
 */
#include "frontend/sdl/PictureCache.h"

#include "platform/Log.h"

#include <SDL_image.h>

#include <algorithm>

namespace chainly {

namespace {

// Rounds up to a multiple of 16 within 16..2048: 17 gives 32, and 3000 is held at 2048.
int Step(int pixels)
{
    return std::clamp((pixels + 15) / 16 * 16, 16, 2048);
}

bool LooksLikeSvg(const std::vector<std::uint8_t>& bytes)
{
    // Only the first 256 bytes are searched; shorter data is taken whole, and empty data matches
    // nothing.
    std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 256)));
    return head.find("<svg") != std::string::npos || head.find("<?xml") != std::string::npos;
}

}

PictureCache::PictureCache(SDL_Renderer* renderer, std::string assetsFolder)
    : m_renderer(renderer)
    , m_assets(std::move(assetsFolder))
{
}

PictureCache::~PictureCache()
{
    for (auto& [key, texture] : m_textures) {
        if (texture)
            SDL_DestroyTexture(texture);
    }
}

bool PictureCache::IsVector(const Picture& picture)
{
    if (picture.encoded)
        return LooksLikeSvg(*picture.encoded);
    // The size test keeps the compare offset from wrapping below zero on short keys. The match is
    // case-sensitive.
    return picture.key.size() > 4 && picture.key.compare(picture.key.size() - 4, 4, ".svg") == 0;
}

SDL_Surface* PictureCache::Decode(const Picture& picture, int width, int height) const
{
    SDL_RWops* rw = nullptr;
    if (picture.encoded && !picture.encoded->empty()) {
        rw = SDL_RWFromConstMem(picture.encoded->data(), static_cast<int>(picture.encoded->size()));
    } else if (picture.key.find("..") == std::string::npos && !picture.key.starts_with("/")) {
        // Keys are relative to the assets folder; ".." and absolute paths are refused so a key never
        // reaches outside it.
        rw = SDL_RWFromFile((m_assets + "/" + picture.key).c_str(), "rb");
    }
    if (!rw)
        return nullptr;
    if (width > 0 && height > 0) {
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
        // The sized SVG loader leaves the stream open, so it is closed here; the 1 passed to
        // IMG_Load_RW below makes that call close it itself.
        SDL_RWclose(rw);
        return s;
    }
    return IMG_Load_RW(rw, 1);
}

SDL_Texture* PictureCache::Get(const Picture& picture, int pixelWidth, int pixelHeight)
{
    bool vector = IsVector(picture) && pixelWidth > 0 && pixelHeight > 0;
    int w = vector ? Step(pixelWidth) : 0, h = vector ? Step(pixelHeight) : 0;
    // An SVG "a.svg" wanted at 20 x 40 is stored as "a.svg@32x48". Without a wanted size it is
    // stored under its plain key, like a bitmap.
    std::string key = vector ? picture.key + "@" + std::to_string(w) + "x" + std::to_string(h) : picture.key;
    auto it = m_textures.find(key);
    if (it != m_textures.end())
        return it->second;

    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = Decode(picture, w, h)) {
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
    }
    if (!texture)
        Log::Error("Picture could not be loaded: " + picture.key);
    // A null texture is stored as well, so a failed picture is neither decoded nor logged again
    // until Forget drops it.
    m_textures.emplace(std::move(key), texture);
    return texture;
}

void PictureCache::Forget(const std::string& key)
{
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The '@' test lets "a.svg" match "a.svg@32x48" but not a longer key such as "a.svgz".
        bool match = it->first == key || (it->first.size() > key.size() && it->first.compare(0, key.size(), key) == 0 && it->first[key.size()] == '@');
        if (match) {
            if (it->second)
                SDL_DestroyTexture(it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}

#include "frontend/sdl/PictureCache.h"

#include "platform/Log.h"

#include <SDL_image.h>

namespace chainly {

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

SDL_Texture* PictureCache::Get(const Picture& picture)
{
    auto it = m_textures.find(picture.key);
    if (it != m_textures.end())
        return it->second;

    SDL_Surface* surface = nullptr;
    if (picture.encoded && !picture.encoded->empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(picture.encoded->data(), static_cast<int>(picture.encoded->size()));
        surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    } else {
        // Keys are relative to the assets folder; ".." is refused so a key never reaches outside it.
        if (picture.key.find("..") == std::string::npos && !picture.key.starts_with("/"))
            surface = IMG_Load((m_assets + "/" + picture.key).c_str());
    }
    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
    }
    if (!texture)
        Log::Error("Picture could not be loaded: " + picture.key);
    m_textures.emplace(picture.key, texture);
    return texture;
}

void PictureCache::Forget(const std::string& key)
{
    auto it = m_textures.find(key);
    if (it == m_textures.end())
        return;
    if (it->second)
        SDL_DestroyTexture(it->second);
    m_textures.erase(it);
}

}

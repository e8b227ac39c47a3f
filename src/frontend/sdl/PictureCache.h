#pragma once

#include "engine/Picture.h"

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace chainly {

// Decoded pictures as textures, by key. Files are looked up in the assets folder; pictures that came with
// their bytes are decoded from memory. A picture that cannot be decoded is reported once and then skipped.
class PictureCache {
public:
    PictureCache(SDL_Renderer* renderer, std::string assetsFolder);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Nothing when the picture cannot be had.
    SDL_Texture* Get(const Picture& picture);
    void Forget(const std::string& key);

private:
    SDL_Renderer* m_renderer;
    std::string m_assets;
    std::unordered_map<std::string, SDL_Texture*> m_textures; // nullptr: failed before
};

}

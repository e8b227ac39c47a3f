#pragma once

#include "engine/Picture.h"

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace chainly {

// Decoded pictures as textures. Files are looked up in the assets folder; pictures that came with their
// bytes are decoded from memory. Vector pictures (SVG) are rasterised at the size they are drawn, rounded
// up to a step of 16 pixels, so icons stay sharp at any window size; bitmaps are decoded once. A picture
// that cannot be decoded is reported once and then skipped.
class PictureCache {
public:
    PictureCache(SDL_Renderer* renderer, std::string assetsFolder);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture for drawing `picture` at about `pixelWidth` x `pixelHeight`; nothing when it cannot be had.
    SDL_Texture* Get(const Picture& picture, int pixelWidth = 0, int pixelHeight = 0);
    // Drops every size of the picture (its bytes changed).
    void Forget(const std::string& key);

    static bool IsVector(const Picture& picture);

private:
    SDL_Surface* Decode(const Picture& picture, int width, int height) const;

    SDL_Renderer* m_renderer;
    std::string m_assets;
    // key + "@WxH" for vector pictures; nullptr: failed before.
    std::unordered_map<std::string, SDL_Texture*> m_textures;
};

}

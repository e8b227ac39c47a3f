#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace chainly {

// Textures already in a colour, for the software renderer's fast path: a plain 1:1 copy runs at memory
// speed there, while a fill of a narrow rectangle or a colour-modulated copy costs ten times more per
// pixel. Two kinds: a flat block (BLOCK x BLOCK) and a disc of radius r (2r x 2r, edge anti-aliased),
// both per colour. Least recently used entries go when the cache is full; a frame that asks for many new
// colours (a colour animation on every tile) gets nothing after its budget and draws the slow way.
class SolidTextureCache {
public:
    static constexpr int BLOCK = 128;

    explicit SolidTextureCache(SDL_Renderer* renderer);
    ~SolidTextureCache();
    SolidTextureCache(const SolidTextureCache&) = delete;
    SolidTextureCache& operator=(const SolidTextureCache&) = delete;

    void BeginFrame() { ++m_frame; m_createdThisFrame = 0; }
    // Nothing when over budget (or out of memory).
    SDL_Texture* Block(SDL_Color color);
    SDL_Texture* Disc(SDL_Color color, int radius);

    // A white disc for colour-modulated drawing (the slow path), cached per radius.
    SDL_Texture* WhiteDisc(int radius);

    std::size_t Size() const { return m_entries.size(); }

    static constexpr std::size_t CAPACITY = 192;
    static constexpr int NEW_PER_FRAME = 24;

private:
    struct Entry {
        SDL_Texture* texture { nullptr };
        std::uint64_t lastUsed { 0 };
    };
    SDL_Texture* Find(std::uint64_t key);
    SDL_Texture* Make(std::uint64_t key, SDL_Color color, int radius);
    void EvictOne();

    SDL_Renderer* m_renderer;
    std::unordered_map<std::uint64_t, Entry> m_entries;
    std::unordered_map<int, SDL_Texture*> m_whiteDiscs;
    std::uint64_t m_frame { 0 };
    int m_createdThisFrame { 0 };
};

}

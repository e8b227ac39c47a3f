#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

// PNG files from what the renderer drew.
struct PngEncoder {
    // The renderer's current output inside `area` (everything when null), read back before presenting,
    // as 24-bit RGB.
    static SDL_Surface* ReadPixels(SDL_Renderer* renderer, const SDL_Rect* area);
    static std::optional<std::vector<std::uint8_t>> Encode(SDL_Surface* surface);
    static bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}

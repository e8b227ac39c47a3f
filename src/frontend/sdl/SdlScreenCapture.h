#pragma once

#include "platform/ScreenCapture.h"

#include <SDL.h>

#include <functional>

namespace chainly {

// The ScreenCapture seam on the desktop. A presented frame cannot be read back reliably (the back buffer
// is undefined after presenting), so a capture draws the current view tree again, exactly as the next
// frame would show it, and reads that before anything is presented.
class SdlScreenCapture final : public ScreenCapture {
public:
    // `redraw` paints the frame into the renderer and gives the canvas area to read (no present).
    SdlScreenCapture(SDL_Renderer* renderer, std::function<SDL_Rect()> redraw);

    std::optional<std::vector<std::uint8_t>> CapturePng() override;

private:
    SDL_Renderer* m_renderer;
    std::function<SDL_Rect()> m_redraw;
};

}

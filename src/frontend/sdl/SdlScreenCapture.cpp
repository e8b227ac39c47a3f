/*
 * Has the redraw callback paint the view, then reads back the area it returned and encodes those
 * pixels as PNG.
 */
#include "frontend/sdl/SdlScreenCapture.h"

#include "frontend/sdl/PngEncoder.h"

namespace chainly {

SdlScreenCapture::SdlScreenCapture(SDL_Renderer* renderer, std::function<SDL_Rect()> redraw)
    : m_renderer(renderer)
    , m_redraw(std::move(redraw))
{
}

std::optional<std::vector<std::uint8_t>> SdlScreenCapture::CapturePng()
{
    if (!m_renderer || !m_redraw)
        return std::nullopt;
    SDL_Rect area = m_redraw();
    SDL_Surface* surface = PngEncoder::ReadPixels(m_renderer, &area);
    auto png = PngEncoder::Encode(surface);
    // Freed only after encoding has read it; SDL accepts null here.
    SDL_FreeSurface(surface);
    return png;
}

}

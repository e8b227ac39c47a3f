/*
 * Encodes small surfaces to PNG in memory and decodes them with SDL_image to compare every colour
 * byte, then checks that unsuitable input gives an empty result.
 */
#if CHAINLY_HAS_SDL
#include "frontend/sdl/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace chainly {

// Odd widths give rows padded to a 4-byte pitch: the encoder must read rows by pitch, not width.
TEST(PngEncoder, DecodesBackToTheSamePixels)
{
    // At 3 bytes a pixel, widths 1, 3 and 7 fill 3, 9 and 21 bytes of rows padded to 4, 12 and 24.
    // Width 64 fills 192 and needs no padding.
    for (int w : { 1, 3, 7, 64 }) {
        const int h = 5;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            // Neighbouring bytes and rows get different values, so swapped channels or shifted
            // rows show up: row 1, byte 2 is 74 + 91 = 165.
            for (int x = 0; x < w * 3; ++x)
                row[x] = static_cast<Uint8>((x * 37 + y * 91) & 0xff);
        }
        auto png = PngEncoder::Encode(surface);
        ASSERT_TRUE(png.has_value()) << w;
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png->data(), static_cast<int>(png->size())), 1);
        ASSERT_NE(decoded, nullptr) << w;
        // The decoder picks its own pixel format, so the bytes can be compared only after
        // converting back to RGB24.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
        ASSERT_NE(rgb, nullptr);
        ASSERT_EQ(rgb->w, w);
        ASSERT_EQ(rgb->h, h);
        for (int y = 0; y < h; ++y) {
            auto* a = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            auto* b = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch;
            for (int x = 0; x < w * 3; ++x)
                ASSERT_EQ(a[x], b[x]) << "width " << w << " row " << y << " byte " << x;
        }
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(decoded);
        SDL_FreeSurface(surface);
    }
}

TEST(PngEncoder, RefusesWhatItCannotEncode)
{
    EXPECT_FALSE(PngEncoder::Encode(nullptr).has_value());
    // Four bytes a pixel, unlike the 24-bit surfaces above.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);
    EXPECT_FALSE(PngEncoder::Encode(rgba).has_value());
    SDL_FreeSurface(rgba);
}

}

#endif

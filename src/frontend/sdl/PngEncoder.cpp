/*
 * Copies the renderer's pixels into an RGB24 surface, compresses them to PNG in memory and writes
 * the result to disk. ReadPixels hands over a surface that the caller must free. Encode takes that
 * one pixel format and answers null with an empty optional, so a failed read can be passed
 * straight on. WriteFile is separate and needs only the bytes.
 */
#include "frontend/sdl/PngEncoder.h"

#include "platform/Log.h"

#include <png.h>

#include <cstdio>
#include <csetjmp>
#include <cstddef>

namespace chainly {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the vector that Encode gave to png_set_write_fn; libpng delivers the file
    // in pieces, and they are appended in order.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would make libpng fall back to its default, which
// treats the io pointer as a FILE.
void NoFlush(png_structp) { }

}

SDL_Surface* PngEncoder::ReadPixels(SDL_Renderer* renderer, const SDL_Rect* area)
{
    int w = 0, h = 0;
    if (area) {
        w = area->w;
        h = area->h;
    } else if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        return nullptr;
    }
    // Covers both an empty area and a renderer that reports no size.
    if (w <= 0 || h <= 0)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        return nullptr;
    if (SDL_RenderReadPixels(renderer, area, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) != 0) {
        Log::Error(std::string("Screen read-back failed: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

std::optional<std::vector<std::uint8_t>> PngEncoder::Encode(SDL_Surface* surface)
{
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGB24)
        return std::nullopt;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when png itself is null, which libpng accepts here.
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<png_bytep> rows(static_cast<std::size_t>(surface->h));
    // Rows are pitch bytes apart, not 3 * width, because SDL may pad them. The pointers lead into
    // the surface, so it must stay alive until the image is written.
    for (int y = 0; y < surface->h; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        // Any libpng error below lands here; the bytes gathered so far are dropped.
        png_destroy_write_struct(&png, &info);
        Log::Error("PNG encoding failed");
        return std::nullopt;
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    // A screenshot is written while the player waits: the fastest deflate, and the one row filter
    // that suits flat UI colours, cost a few milliseconds instead of tens.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w), static_cast<png_uint_32>(surface->h), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(png, info, rows.data());
    // Writes header, rows and end in one call, so the IHDR values and row pointers must be set
    // before it.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

bool PngEncoder::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("Screenshot file could not be opened: " + path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write. Its
    // result counts because buffered data may fail to reach the disk only at that point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        Log::Error("Screenshot file could not be written: " + path);
    return ok;
}

}

#include "frontend/sdl/PngEncoder.h"

#include "platform/Log.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace chainly {

namespace {

// An SDL_RWops that appends to a byte vector, for encoding into memory.
struct VectorSink {
    std::vector<std::uint8_t>* bytes;
    Sint64 position;
};

Sint64 SinkSize(SDL_RWops* rw)
{
    return static_cast<Sint64>(static_cast<VectorSink*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    auto* sink = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? sink->position : static_cast<Sint64>(sink->bytes->size());
    Sint64 target = base + offset;
    if (target < 0)
        return -1;
    sink->position = target;
    return target;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t)
{
    return 0;
}

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count)
{
    auto* sink = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    size_t end = static_cast<size_t>(sink->position) + n;
    if (sink->bytes->size() < end)
        sink->bytes->resize(end);
    std::memcpy(sink->bytes->data() + sink->position, data, n);
    sink->position = static_cast<Sint64>(end);
    return count;
}

int SinkClose(SDL_RWops* rw)
{
    SDL_FreeRW(rw);
    return 0;
}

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
    if (!surface)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    VectorSink sink { &bytes, 0 };
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return std::nullopt;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    int rc = IMG_SavePNG_RW(surface, rw, 1);
    if (rc != 0 || bytes.empty()) {
        Log::Error(std::string("PNG encoding failed: ") + IMG_GetError());
        return std::nullopt;
    }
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
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        Log::Error("Screenshot file could not be written: " + path);
    return ok;
}

}

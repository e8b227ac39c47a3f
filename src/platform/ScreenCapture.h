#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace chainly {

// Reads back what the front end drew last, for sharing a screenshot.
class ScreenCapture : public Seam<ScreenCapture> {
public:
    virtual ~ScreenCapture() = default;
    // The last presented frame as a PNG file's bytes (24-bit RGB); nothing when no frame exists.
    virtual std::optional<std::vector<std::uint8_t>> CapturePng() = 0;
};

}

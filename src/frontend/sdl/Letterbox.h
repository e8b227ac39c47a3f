#pragma once

#include "engine/Affine.h"
#include "engine/Vec2.h"

namespace chainly {

// Fits the 720 x 1280 canvas into an output of any size, keeping 9:16: scaled to touch two sides, centred,
// with bars on the other two. Device pixels have their origin top-left, y down, like canvas coordinates.
struct Letterbox {
    float scale { 1.0f };
    float offsetX { 0.0f };
    float offsetY { 0.0f };

    static Letterbox Fit(int outputWidth, int outputHeight);

    Vec2 ToCanvas(Vec2 device) const { return { (device.x - offsetX) / scale, (device.y - offsetY) / scale }; }
    Vec2 ToDevice(Vec2 canvas) const { return { offsetX + canvas.x * scale, offsetY + canvas.y * scale }; }
    Affine CanvasToDevice() const { return { scale, 0, 0, scale, offsetX, offsetY }; }
    // The canvas area in whole device pixels: x, y, width, height.
    void PixelRect(int& x, int& y, int& w, int& h) const;
};

}

#pragma once

#include "engine/Affine.h"
#include "engine/Color.h"
#include "engine/Picture.h"
#include "engine/Rect.h"
#include "engine/TextStyle.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace chainly {

// An axis-aligned clip rectangle in device space (whatever the painter's base transform maps into).
struct DeviceRect {
    float x0 { 0.0f };
    float y0 { 0.0f };
    float x1 { 0.0f };
    float y1 { 0.0f };
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

// The one drawing interface. Views paint in their local space (y up, origin at the pivot); the painter keeps
// the transform stack that takes local points to device pixels, and the clip stack. Back ends implement the
// primitives only; they read Transform() and Clip() at each call.
class Painter {
public:
    virtual ~Painter() = default;

    // The base transform maps layout space to device space; the stage's root is painted under it.
    void SetBaseTransform(const Affine& base);
    void PushTransform(const Affine& localToParent);
    void PopTransform();
    const Affine& Transform() const { return m_transforms.back(); }

    // Clips to the device-space bounds of `localRect` under the current transform, intersected with the
    // clip already in force. Rotated clips clip to their bounding box.
    void PushClip(const Rect& localRect);
    void PopClip();
    const std::optional<DeviceRect>& Clip() const { return m_clips.back(); }

    virtual void FillRoundedRect(const Rect& rect, float cornerRadius, Color color) = 0;
    // A convex polygon in local space.
    virtual void FillPolygon(std::span<const Vec2> points, Color color) = 0;
    virtual void DrawText(std::string_view text, const Rect& rect, const TextStyle& style, Color color) = 0;
    virtual void DrawPicture(const Picture& picture, const Rect& rect, Color tint) = 0;

protected:
    virtual void ClipChanged() { }

private:
    // One entry each, sized rather than listed: GCC 12 misreads the listed form as uninitialised.
    std::vector<Affine> m_transforms = std::vector<Affine>(1, Affine::Identity());
    std::vector<std::optional<DeviceRect>> m_clips = std::vector<std::optional<DeviceRect>>(1);
};

}

/*
 * Drives a Stage from code, with no window. Gestures, keys and text are queued and then processed
 * at once, without a call to Frame; time moves through Frames, Seconds or OnDemand. Delayed
 * effects of a tap therefore need one of those calls before they can be checked. The query methods
 * look views up by name or path and report what they find.
 */
#include "engine/HeadlessDriver.h"

#include "engine/InputField.h"
#include "engine/Stage.h"
#include "engine/TextView.h"

#include <algorithm>
#include <cmath>

namespace chainly {

HeadlessDriver::HeadlessDriver(Stage& stage)
    : m_stage(stage)
{
}

void HeadlessDriver::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        m_stage.Frame(FRAME_SECONDS);
}

void HeadlessDriver::Seconds(double seconds)
{
    // The small allowance keeps 1.0 s at 60 frames despite rounding.
    Frames(static_cast<int>(std::ceil(seconds / FRAME_SECONDS - 1e-6)));
}

// Plays a loop that sleeps until the stage wants a frame, and counts frames run and frames that
// asked for a redraw. The clock advances only in frames, so it can lag behind m_onDemandNow, the
// time the simulated wait has reached. After an idle OnDemand(2) from 0, a frame wanted at once
// runs at 2 and steps the clock by the full 2 seconds.
HeadlessDriver::FrameCount HeadlessDriver::OnDemand(double seconds)
{
    FrameCount count;
    const FrameClock& clock = m_stage.Clock();
    double now = std::max(m_onDemandNow, clock.RealTime());
    const double end = now + std::max(0.0, seconds);
    for (int guard = 0; guard < MAX_ON_DEMAND_FRAMES; ++guard) {
        const std::optional<double> wait = m_stage.SecondsToNextFrame();
        if (!wait)
            break;
        const double last = clock.RealTime();
        // At least one frame length after the last frame, and never earlier than the time already
        // waited through.
        const double next = std::max(now, last + std::max(*wait, FRAME_SECONDS));
        if (next > end + 1e-9)
            break;
        // Past one frame, the loop slept: tweens the waking frame starts get one frame of it.
        m_stage.Frame(next - last, std::max(0.0, next - last - FRAME_SECONDS));
        now = next;
        ++count.frames;
        if (m_stage.TakeRedraw())
            ++count.drawn;
    }
    // Set to the end even when no frame ran, so idle time counts towards the next call.
    m_onDemandNow = end;
    return count;
}

void HeadlessDriver::Press(Vec2 canvas)
{
    m_stage.QueuePointerDown(canvas);
    m_stage.ProcessInput();
}

void HeadlessDriver::Move(Vec2 canvas)
{
    m_stage.QueuePointerMove(canvas);
    m_stage.ProcessInput();
}

void HeadlessDriver::Release(Vec2 canvas)
{
    m_stage.QueuePointerUp(canvas);
    m_stage.ProcessInput();
}

void HeadlessDriver::Tap(Vec2 canvas)
{
    Press(canvas);
    Release(canvas);
}

void HeadlessDriver::Wheel(Vec2 canvas, float notches)
{
    m_stage.QueueWheel(canvas, { 0.0f, notches });
    m_stage.ProcessInput();
}

void HeadlessDriver::Drag(Vec2 from, Vec2 to, int steps)
{
    Press(from);
    steps = steps < 1 ? 1 : steps;
    // Counting from 1 to steps puts the last move on the target itself before the release: 4 steps
    // move at 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= steps; ++i)
        Move(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Release(to);
}

bool HeadlessDriver::TapView(std::string_view nameOrPath)
{
    View* v = Find(nameOrPath);
    if (!v || !v->IsVisibleInTree())
        return false;
    // The tap goes to a canvas point, not to the view, so true means it was sent, not that this
    // view received it.
    Tap(v->CanvasCenter());
    return true;
}

void HeadlessDriver::Back()
{
    KeyPress(Key::Back);
}

void HeadlessDriver::Focus(bool focused)
{
    m_stage.QueueFocus(focused);
    m_stage.ProcessInput();
}

void HeadlessDriver::KeyPress(Key key)
{
    m_stage.QueueKey(key);
    m_stage.ProcessInput();
}

void HeadlessDriver::Type(std::string utf8)
{
    m_stage.QueueText(std::move(utf8));
    m_stage.ProcessInput();
}

View* HeadlessDriver::Find(std::string_view nameOrPath) const
{
    View& root = m_stage.Root();
    if (View* v = root.Find(nameOrPath))
        return v;
    // Only a plain name falls back to a search of the whole tree; a path must resolve from the
    // root.
    if (nameOrPath.find('/') == std::string_view::npos)
        return root.FindDescendant(nameOrPath);
    return nullptr;
}

std::optional<std::string> HeadlessDriver::TextOf(std::string_view nameOrPath) const
{
    View* v = Find(nameOrPath);
    // The cast of a null view is null too, so a missing view and one without text both end in
    // nullopt.
    if (auto* t = dynamic_cast<TextView*>(v))
        return t->Text();
    if (auto* f = dynamic_cast<InputField*>(v))
        return f->Text();
    return std::nullopt;
}

std::optional<Color> HeadlessDriver::ColorOf(std::string_view nameOrPath) const
{
    if (View* v = Find(nameOrPath))
        return v->GetColor();
    return std::nullopt;
}

bool HeadlessDriver::IsShown(std::string_view nameOrPath) const
{
    View* v = Find(nameOrPath);
    return v && v->IsVisibleInTree();
}

}

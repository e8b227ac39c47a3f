#pragma once

#include "engine/Color.h"
#include "engine/Key.h"
#include "engine/Vec2.h"

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

class Stage;
class View;

// Drives a stage without a window, for tests of flows: frames of exactly 1/60 s, touches at canvas
// coordinates (0..720 x 0..1280, origin top-left), and reading views by name.
// Input takes effect at once (no time passes); time passes only through Frames and Seconds.
class HeadlessDriver {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    explicit HeadlessDriver(Stage& stage);

    Stage& GetStage() { return m_stage; }

    void Frames(int count);
    // Whole frames covering `seconds` (rounded up).
    void Seconds(double seconds);

    struct FrameCount {
        int frames { 0 };
        int drawn { 0 };
    };
    // Lets `seconds` of real time pass as a front end that draws on demand would: a frame only when
    // the stage asks for one (SecondsToNextFrame), at most one per FRAME_SECONDS, drawn only when
    // TakeRedraw says so. Counts both. Input queued on the stage wakes the first frame.
    FrameCount OnDemand(double seconds);
    static constexpr int MAX_ON_DEMAND_FRAMES = 100000;

    void Press(Vec2 canvas);
    void Move(Vec2 canvas);
    void Release(Vec2 canvas);
    void Tap(Vec2 canvas);
    // Turns the mouse wheel over the point by `notches` (positive: away from the user).
    void Wheel(Vec2 canvas, float notches);
    // Press at `from`, move to `to` in `steps` equal steps, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 8);
    // Taps the centre of the named view; false when there is no such view shown.
    bool TapView(std::string_view nameOrPath);
    void Back();
    // The app goes to the background (false) or comes back (true); takes effect at once.
    void Focus(bool focused);
    void KeyPress(Key key);
    void Type(std::string utf8);

    // A path from the root ("Popup/ButtonOk"), or else the first view of that name anywhere.
    View* Find(std::string_view nameOrPath) const;
    // The text of a TextView or InputField; nothing when there is no such view or it has no text.
    std::optional<std::string> TextOf(std::string_view nameOrPath) const;
    std::optional<Color> ColorOf(std::string_view nameOrPath) const;
    // The view exists and it and its ancestors are visible.
    bool IsShown(std::string_view nameOrPath) const;

private:
    Stage& m_stage;
    // Where OnDemand left the time: idle time after the last frame still counts toward the next one.
    double m_onDemandNow { 0.0 };
};

}

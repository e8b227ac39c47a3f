#pragma once

#include "engine/CallHandle.h"
#include "engine/Color.h"
#include "engine/FrameClock.h"
#include "engine/FramePhase.h"
#include "engine/Key.h"
#include "engine/Signal.h"
#include "engine/TextMetrics.h"
#include "engine/TouchRouter.h"
#include "engine/TweenManager.h"
#include "engine/View.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace chainly {

class InputField;
class Painter;

// The running scene: the root view (the whole 720 x 1280 canvas, its local space the layout space), the frame
// clock, the tweens and the touch router, and the per-frame order that ties them together.
//
// Front ends queue input as it arrives and call Frame once per frame, then Draw when TakeRedraw says
// the picture changed; between frames they may sleep for SecondsToNextFrame:
//   1. queued input: touches to views, keys to the focused field or onBackKey
//   2. AfterInput hooks
//   3. the clock: delayed calls (game and real time), then tweens
//   4. AfterClock hooks, 5. BeforeDraw hooks
//   6. views destroyed during the frame are freed
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    View& Root() { return *m_root; }
    const View& Root() const { return *m_root; }
    FrameClock& Clock() { return m_clock; }
    TweenManager& Tweens() { return m_tweens; }
    TouchRouter& Touches() { return m_touches; }

    // Measurement for layout code; the front end installs its fonts' metrics (not owned).
    const TextMetrics& Metrics() const { return m_metrics ? *m_metrics : m_approxMetrics; }
    void SetTextMetrics(const TextMetrics* metrics) { m_metrics = metrics; }

    // Colour behind everything (the letterbox bars too).
    Color ClearColor() const { return m_clearColor; }
    void SetClearColor(Color color)
    {
        if (color == m_clearColor)
            return;
        m_clearColor = color;
        m_redraw = true;
    }

    // Input in canvas coordinates, handled at the start of the next frame (or by ProcessInput).
    void QueuePointerDown(Vec2 canvas);
    void QueuePointerMove(Vec2 canvas);
    void QueuePointerUp(Vec2 canvas);
    void QueueWheel(Vec2 canvas, Vec2 notches);
    void QueueKey(Key key);
    void QueueText(std::string utf8);
    // The app gained (true) or lost (false) the focus: a phone app going to the background and back.
    void QueueFocus(bool focused);
    void ProcessInput();

    // One frame of `realSeconds` (see the order above). `idleSeconds` of them, if given, the front end
    // slept through with nothing running: the clock counts them (what fell due runs), but tweens started
    // in this frame, by the input that woke it or a call, start from its last refresh only.
    void Frame(double realSeconds, double idleSeconds = 0.0);
    // Frees the views destroyed on this stage so far; Frame does it at its end.
    void CollectDestroyed();
    // Paints the tree under the painter's base transform (layout space to device space).
    void Draw(Painter& painter) const;

    CallHandle AddFrameHook(FramePhase phase, std::function<void()> hook);

    // Drawing on demand. A frame needs drawing after input, while tweens run, or when a view marked
    // itself changed; otherwise it would look like the last one and the front end presents nothing.
    void RequestRedraw() { m_redraw = true; }
    // True once when the picture changed since the last call; the front end draws then.
    bool TakeRedraw();
    bool NeedsRedraw() const { return m_redraw; }
    // A frame hook that polls (a countdown, scroll inertia, a download) asks for the next frame within
    // this many real seconds; asked again each frame it needs one. New hooks get their first frame.
    void RequestFrameWithin(double realSeconds);
    // How long the front end may sleep before the next frame is needed, in real seconds (0: at once);
    // nothing when only input can change the picture.
    std::optional<double> SecondsToNextFrame() const;

    // Reports QueueFocus changes, in input order; the game scene and the reminders both listen.
    Signal<bool> applicationFocusChanged;

    // The back key when no text field is focused (the focused field loses focus first, like a phone's keyboard).
    std::function<void()> onBackKey;

    InputField* FocusedField() const;
    void SetFocus(InputField* field);
    // Tells the front end to start or stop text input (an on-screen keyboard on a phone).
    std::function<void(bool)> onTextInputActive;

private:
    struct PointerInput {
        enum class Kind { Down, Move, Up } kind;
        Vec2 position;
    };
    struct WheelInput {
        Vec2 position;
        Vec2 notches;
    };
    struct TextInput {
        std::string text;
    };
    struct FocusInput {
        bool focused;
    };
    using Input = std::variant<PointerInput, WheelInput, Key, TextInput, FocusInput>;
    struct Hook {
        FramePhase phase;
        std::uint64_t order;
        std::function<void()> run;
        std::shared_ptr<CallHandle::State> state;
    };
    friend class View;
    // Keeps a destroyed view until the frame ends.
    void Bury(std::unique_ptr<View> view) { m_destroyed.push_back(std::move(view)); }
    void RunHooks(FramePhase phase);
    void HandleKey(Key key);
    void UpdateCaret();

    // Views destroyed during this frame; freed at its end.
    std::vector<std::unique_ptr<View>> m_destroyed;
    std::unique_ptr<View> m_root;
    FrameClock m_clock;
    TweenManager m_tweens;
    TouchRouter m_touches;
    ApproxTextMetrics m_approxMetrics;
    const TextMetrics* m_metrics { nullptr };
    Color m_clearColor { Color::Hex(0x101820) };
    std::vector<Input> m_input;
    std::vector<Hook> m_hooks;
    std::uint64_t m_nextHookOrder { 0 };
    ViewRef m_focus;
    bool m_redraw { true };
    // The real time by which a frame hook wants the next frame; infinity when none asked.
    double m_wakeAt { 0.0 };
    // Half-seconds of real time, for the caret of a focused field.
    std::int64_t m_caretPhase { -1 };
};

}

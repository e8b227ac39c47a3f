#pragma once

#include "engine/EventSystemDragModifier.h"
#include "frontend/sdl/FramePacer.h"
#include "frontend/sdl/FrontendOptions.h"
#include "frontend/sdl/Letterbox.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>

namespace chainly {

class FontLibrary;
class PictureCache;
class ScriptPlayer;
class SdlPainter;
class Stage;

// The desktop window and its frame loop.
//
// The window opens at the requested size (450 x 800 points by default), resizable, HiDPI-aware; the canvas
// keeps 9:16 inside it with bars. Frames run at the display's refresh rate while something moves and not at
// all while nothing does: a frame is drawn only when the stage says its picture changed, and between
// frames the loop sleeps until the next input, the next due call or hook, whichever comes first. The
// loop paces itself to the refresh rate whatever vsync claims (FramePacer). Normal runs use an accelerated
// renderer when there is one and fall back to the software renderer (the only one under
// SDL_VIDEODRIVER=dummy); deterministic runs (a script or a screenshot) always draw in software and step
// exactly 1/60 s per frame and draw every frame, as fast as they can while a script plays. In the browser
// the page's animation frames pace the loop; a frame with nothing new draws nothing there too.
//
// Input: the left mouse button and the first finger are the touch; Escape and the Android back key are the
// back key; Backspace, Enter and text input reach a focused text field. A scripted run ignores the
// keyboard and mouse until its script has finished; without a display (dummy or offscreen video) a
// finished script ends the run even without `quit`.
class SdlFrontend {
public:
    explicit SdlFrontend(FrontendOptions options);
    ~SdlFrontend();
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    // SDL, the window, the renderer and the fonts; false (the reason logged) when there is no display.
    bool Open();

    SDL_Renderer* Renderer() const { return m_renderer; }
    FontLibrary& Fonts() { return *m_fonts; }
    bool IsSoftware() const { return m_software; }

    // Clears and paints the stage into the renderer without presenting it; returns the canvas area.
    SDL_Rect DrawFrame(const Stage& stage);

    // The frame loop, one frame a call, so a desktop loop and a browser's main loop can both drive it:
    // BeginLoop once, RunFrame until it answers false, then EndLoop.
    void BeginLoop(Stage& stage, std::function<bool()> wantsQuit, ScriptPlayer* script);
    // Events, the stage's frame, drawing and presenting. False once the run is over: `wantsQuit` says
    // so, the window is closed, the script quits, or the screenshot is written.
    bool RunFrame();
    void EndLoop();
    // The process's exit status: 1 when a screenshot could not be written.
    int Status() const { return m_status; }
    // One refresh of the window's display (1/60 s when the display does not say).
    double RefreshSeconds() const { return m_pacer.RefreshSeconds(); }
    // Frames presented since BeginLoop.
    long PresentedFrames() const { return m_presentedFrames; }

    // Called with each frame's step before the stage runs it (a fixed-step clock follows it).
    std::function<void(double)> onStep;
    // While it answers true (the bot playing), frames step 1/60 s as fast as they can be drawn,
    // input waits and the screenshot is not taken yet.
    std::function<bool()> fastForward;

    // A frame is settled when no tween runs and no finger is down; screenshots wait for the first one, but
    // never longer than this many frames.
    static constexpr int MAX_SETTLE_FRAMES = 600;
    static constexpr int FORWARD_DRAW_EVERY = 4;

private:
    void HandleEvent(const SDL_Event& event, Stage& stage, bool acceptInput, bool& quit);
    // The drag threshold of half a centimetre on this display, in canvas units.
    void UpdateDragThreshold(Stage& stage);
    Vec2 WindowToCanvas(float windowX, float windowY) const;
    bool WriteScreenshot(const std::string& path, const SDL_Rect& area);
    void UpdateRefreshRate();
    // Sleeps until an event arrives or the stage's next frame is due; the time planned, or nothing
    // when only an event could end the wait. Never in deterministic, fast-forwarded or browser runs.
    std::optional<double> WaitForNextFrame(Stage& stage, bool acceptInput, bool& quit);
    void TraceInput(const SDL_Event& event);
    void TracePresent();

    FrontendOptions m_options;
    bool m_sdlReady { false };
    bool m_headless { false }; // dummy or offscreen video: nobody can see or touch the window
    SDL_Window* m_window { nullptr };
    SDL_Renderer* m_renderer { nullptr };
    bool m_software { false };
    std::unique_ptr<FontLibrary> m_fonts;
    std::unique_ptr<PictureCache> m_pictures;
    std::unique_ptr<SdlPainter> m_painter;
    Letterbox m_box;
    EventSystemDragModifier m_dragModifier;
    SDL_FingerID m_finger { -1 };
    bool m_fingerDown { false };

    // The running loop.
    Stage* m_stage { nullptr };
    std::function<bool()> m_wantsQuit;
    ScriptPlayer* m_script { nullptr };
    Uint64 m_lastCounter { 0 };
    int m_framesSinceScript { 0 };
    long m_forwardedFrames { 0 };
    int m_status { 0 };

    FramePacer m_pacer;
    // Counter at the previous frame's start; 0 before the first.
    Uint64 m_frameStart { 0 };
    // The window was exposed, resized or moved to another display: its picture must be drawn again.
    bool m_windowDirty { true };
    long m_presentedFrames { 0 };
    // --trace-frames: when the oldest press not yet on screen arrived (SDL ticks), 0 for none.
    Uint32 m_tracedInput { 0 };
};

}

#include "frontend/sdl/SdlFrontend.h"

#include "engine/Stage.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/PictureCache.h"
#include "frontend/sdl/PngEncoder.h"
#include "frontend/sdl/ScriptPlayer.h"
#include "frontend/sdl/SdlPainter.h"
#include "platform/Log.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace chainly {

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// A wait for the next due call is cut into pieces of at most an hour (SDL takes milliseconds as int).
constexpr double LONGEST_WAIT_MS = 3600.0 * 1000.0;

std::string AssetsFolder()
{
    return std::string(CHAINLY_SOURCE_DIR) + "/assets";
}

}

SdlFrontend::SdlFrontend(FrontendOptions options)
    : m_options(std::move(options))
{
}

SdlFrontend::~SdlFrontend()
{
    m_painter.reset();
    m_pictures.reset();
    m_fonts.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_sdlReady) {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
}

bool SdlFrontend::Open()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The back key arrives as a key, not as a quit request on Android.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touches are handled as touches; the mouse events SDL would make from them are dropped below anyway.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    m_sdlReady = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_headless = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    if (TTF_Init() != 0)
        Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    m_window = SDL_CreateWindow("Chainly", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.windowWidth,
        m_options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Log::Error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    if (SDL_RWops* rw = SDL_RWFromFile((AssetsFolder() + "/icons/app.svg").c_str(), "rb")) {
        if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
            SDL_SetWindowIcon(m_window, icon);
            SDL_FreeSurface(icon);
        }
        SDL_RWclose(rw);
    }

    if (!m_options.Deterministic()) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!m_renderer) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        m_software = m_renderer != nullptr;
    }
    if (!m_renderer) {
        Log::Error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info {};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // Text input only while a field has the focus (SDL starts it by default on the desktop).
    SDL_StopTextInput();

    m_fonts = std::make_unique<FontLibrary>(m_renderer);
    m_pictures = std::make_unique<PictureCache>(m_renderer, AssetsFolder());
    m_painter = std::make_unique<SdlPainter>(m_renderer, *m_fonts, *m_pictures);
    return true;
}

Vec2 SdlFrontend::WindowToCanvas(float windowX, float windowY) const
{
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    Vec2 device { windowX * static_cast<float>(ow) / std::max(1, ww), windowY * static_cast<float>(oh) / std::max(1, wh) };
    return m_box.ToCanvas(device);
}

SDL_Rect SdlFrontend::DrawFrame(const Stage& stage)
{
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    m_box = Letterbox::Fit(ow, oh);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    Color clear = stage.ClearColor();
    SDL_SetRenderDrawColor(m_renderer, Color::ToByte(clear.r), Color::ToByte(clear.g), Color::ToByte(clear.b), 255);
    SDL_RenderClear(m_renderer);
    m_painter->BeginFrame(m_box);
    stage.Draw(*m_painter);
    m_painter->EndFrame();
    SDL_Rect area;
    m_box.PixelRect(area.x, area.y, area.w, area.h);
    return area;
}

bool SdlFrontend::WriteScreenshot(const std::string& path, const SDL_Rect& area)
{
    SDL_Surface* surface = PngEncoder::ReadPixels(m_renderer, &area);
    auto png = PngEncoder::Encode(surface);
    SDL_FreeSurface(surface);
    return png && PngEncoder::WriteFile(path, *png);
}

void SdlFrontend::UpdateDragThreshold(Stage& stage)
{
    // Screen pixels per canvas unit: the letterbox scale in output pixels, back to window points, in
    // which the display's density is given. Deterministic runs use the fallback density, so a replay
    // drags the same way on every display.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    float pointsPerCanvasUnit = m_box.scale * static_cast<float>(std::max(1, ww)) / static_cast<float>(std::max(1, ow));
    float dpi = EventSystemDragModifier::FALLBACK_DPI;
    float reported = 0.0f;
    if (!m_options.Deterministic() && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &reported, nullptr, nullptr) == 0)
        dpi = reported;
    stage.Touches().SetDragThreshold(m_dragModifier.ThresholdCanvasUnits(dpi, pointsPerCanvasUnit));
}

void SdlFrontend::HandleEvent(const SDL_Event& e, Stage& stage, bool acceptInput, bool& quit)
{
    switch (e.type) {
    case SDL_QUIT: quit = true; return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: m_windowDirty = true; break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            m_windowDirty = true;
            UpdateRefreshRate();
            break;
        default: break;
        }
        if (!acceptInput)
            return;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            stage.Touches().Cancel();
            stage.QueueFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            stage.QueueFocus(true);
        }
        return;
    default: break;
    }
    if (!acceptInput)
        return;

    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) {
        UpdateDragThreshold(stage);
        if (m_options.traceFrames)
            TraceInput(e);
    }

    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            stage.QueuePointerDown(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
            stage.QueuePointerMove(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            stage.QueuePointerUp(WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Positions come as fractions of the window.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        Vec2 at = WindowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
        if (e.type == SDL_FINGERDOWN && !m_fingerDown) {
            m_fingerDown = true;
            m_finger = e.tfinger.fingerId;
            stage.QueuePointerDown(at);
        } else if (m_fingerDown && e.tfinger.fingerId == m_finger) {
            if (e.type == SDL_FINGERMOTION) {
                stage.QueuePointerMove(at);
            } else if (e.type == SDL_FINGERUP) {
                m_fingerDown = false;
                stage.QueuePointerUp(at);
            }
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        stage.QueueWheel(WindowToCanvas(static_cast<float>(mx), static_cast<float>(my)),
            { flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y) });
        break;
    }
    case SDL_KEYUP:
        // The back key counts when it is released, as a phone's back button does.
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            stage.QueueKey(Key::Back);
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: stage.QueueKey(Key::Backspace); break;
        case SDLK_DELETE: stage.QueueKey(Key::Delete); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: stage.QueueKey(Key::Enter); break;
        default: break;
        }
        break;
    case SDL_TEXTINPUT: stage.QueueText(e.text.text); break;
    default: break;
    }
}

void SdlFrontend::BeginLoop(Stage& stage, std::function<bool()> wantsQuit, ScriptPlayer* script)
{
    m_stage = &stage;
    m_wantsQuit = std::move(wantsQuit);
    m_script = script;
    stage.onTextInputActive = [](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    m_lastCounter = SDL_GetPerformanceCounter();
    m_frameStart = 0;
    m_windowDirty = true;
    m_presentedFrames = 0;
    UpdateRefreshRate();
    m_framesSinceScript = 0;
    m_forwardedFrames = 0;
    m_status = 0;
}

bool SdlFrontend::RunFrame()
{
    Stage& stage = *m_stage;
    ScriptPlayer* script = m_script;
    const bool fixedStep = m_options.Deterministic();
    const bool screenshot = !m_options.screenshotPath.empty();
    const Uint64 frequency = SDL_GetPerformanceFrequency();

    bool scripting = script && !script->Finished() && !script->WantsQuit();
    bool forwarding = fastForward && fastForward();
    const bool acceptInput = !forwarding && (!fixedStep || (script && !scripting && !screenshot));
    bool quit = false;

    // Deterministic runs draw every frame at fixed steps; fast-forward runs flat out. Everything else
    // runs frames on demand, each at least a refresh after the one before.
    const bool onDemand = !fixedStep && !forwarding;
    const bool paced = !forwarding && !(fixedStep && (scripting || screenshot));
    std::optional<double> planned = 0.0;
#ifndef __EMSCRIPTEN__
    if (onDemand)
        planned = WaitForNextFrame(stage, acceptInput, quit);
    if (paced && m_frameStart != 0) {
        const double since = static_cast<double>(SDL_GetPerformanceCounter() - m_frameStart) / frequency;
        if (const double rest = m_pacer.WaitBeforeFrame(since); rest > 0.0)
            SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }
#endif
    m_frameStart = SDL_GetPerformanceCounter();

    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, stage, acceptInput, quit);
    if (quit)
        return false;
    if (script) {
        script->BeforeFrame(stage);
        // A shot pictures the frame last drawn: nothing has run since, so drawing again shows the same.
        auto shots = script->TakeShots();
        if (!shots.empty()) {
            SDL_Rect area = DrawFrame(stage);
            for (const auto& path : shots) {
                if (!WriteScreenshot(path, area))
                    m_status = 1;
            }
        }
        if (script->WantsQuit())
            return false;
        // Nobody can take over without a display: a finished script ends the run.
        if (script->Finished() && !screenshot && m_headless) {
            Log::Info("Script finished without quit; no display to go on with, stopping");
            return false;
        }
    }

    Uint64 now = SDL_GetPerformanceCounter();
    // A stalled frame counts at most 0.1 s, so animations do not jump; a planned sleep counts in full:
    // nothing moved during it, and what falls due at its end must be due in this frame.
    const double elapsed = static_cast<double>(now - m_lastCounter) / frequency;
    const double longest = std::max(0.1, planned ? *planned + 0.1 : elapsed);
    double step = fixedStep || forwarding ? FRAME_SECONDS : std::clamp(elapsed, 0.0, longest);
    // What the loop slept through: tweens that this frame starts get one refresh, not the sleep.
    const double idle = planned && *planned == 0.0 ? 0.0 : std::max(0.0, step - m_pacer.RefreshSeconds());
    m_lastCounter = now;
    if (onStep)
        onStep(step);
    stage.Frame(step, idle);
    if (m_wantsQuit && m_wantsQuit())
        return false;

    const bool changed = stage.TakeRedraw();
    // Fast-forwarding draws one frame in four: the game runs at several times its speed on screen.
    if (forwarding && (++m_forwardedFrames % FORWARD_DRAW_EVERY) != 0)
        return true;
    // A frame that would look like the last one is not drawn: the window still shows it.
    if (onDemand && !changed && !m_windowDirty)
        return true;
    m_windowDirty = false;
    SDL_Rect area = DrawFrame(stage);
    if (screenshot && (!script || script->Finished()) && !forwarding) {
        ++m_framesSinceScript;
        bool settled = m_framesSinceScript >= 2 && stage.Tweens().ActiveCount() == 0 && !stage.Touches().IsPressed();
        if (settled || m_framesSinceScript >= MAX_SETTLE_FRAMES) {
            if (!settled)
                Log::Warning("Screenshot taken before the scene settled");
            if (!WriteScreenshot(m_options.screenshotPath, area))
                m_status = 1;
            return false;
        }
    }
    SDL_RenderPresent(m_renderer);
    ++m_presentedFrames;
    if (m_options.traceFrames)
        TracePresent();
    return true;
}

std::optional<double> SdlFrontend::WaitForNextFrame(Stage& stage, bool acceptInput, bool& quit)
{
    if (m_windowDirty)
        return 0.0;
    std::optional<double> wait = stage.SecondsToNextFrame();
    if (wait && *wait <= 0.0)
        return 0.0;
    SDL_Event event;
    int got = 0;
    if (wait) {
        // Rounded up: waking a hair early would only run a frame with nothing due yet.
        const double ms = std::min(std::ceil(*wait * 1000.0), LONGEST_WAIT_MS);
        got = SDL_WaitEventTimeout(&event, static_cast<int>(ms));
    } else {
        got = SDL_WaitEvent(&event);
    }
    if (got)
        HandleEvent(event, stage, acceptInput, quit);
    return wait;
}

void SdlFrontend::UpdateRefreshRate()
{
    SDL_DisplayMode mode {};
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : -1;
    double hz = 0.0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        hz = mode.refresh_rate;
    m_pacer.SetRefreshRate(hz);
}

void SdlFrontend::TraceInput(const SDL_Event& event)
{
    if (m_tracedInput == 0)
        m_tracedInput = std::max<Uint32>(1, event.common.timestamp);
}

void SdlFrontend::TracePresent()
{
    if (m_tracedInput == 0)
        return;
    const Uint32 ticks = SDL_GetTicks();
    const auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const Uint32 latency = ticks - m_tracedInput;
    Log::Info("Frame trace: press presented " + std::to_string(latency) + " ms after it arrived (present at unix ms "
        + std::to_string(static_cast<std::int64_t>(unixMs)) + ")");
    m_tracedInput = 0;
}

void SdlFrontend::EndLoop()
{
    if (m_stage)
        m_stage->onTextInputActive = nullptr;
    m_stage = nullptr;
    m_wantsQuit = nullptr;
    m_script = nullptr;
}

}

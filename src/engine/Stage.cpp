#include "engine/Stage.h"

#include "engine/Canvas.h"
#include "engine/InputField.h"
#include "engine/Painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chainly {

namespace {

std::unique_ptr<View> MakeRoot()
{
    auto root = std::make_unique<View>("Root");
    root->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    return root;
}

}

Stage::Stage()
    : m_root(MakeRoot())
    , m_touches(*m_root)
{
    m_root->m_stage = this;
}

Stage::~Stage()
{
    m_tweens.KillAll();
    m_clock.CancelAll();
    m_hooks.clear();
    m_root.reset();
    CollectDestroyed();
}

void Stage::CollectDestroyed()
{
    // Destructors may destroy more views; keep going until the yard stays empty.
    while (!m_destroyed.empty()) {
        auto batch = std::move(m_destroyed);
        m_destroyed.clear();
        batch.clear();
    }
}

void Stage::QueuePointerDown(Vec2 canvas)
{
    m_input.emplace_back(PointerInput { PointerInput::Kind::Down, canvas });
}

void Stage::QueuePointerMove(Vec2 canvas)
{
    // Several moves in one frame: only the last position matters for routing... except that enter events on
    // the way would be lost. Keep them all; a frame rarely has more than a handful.
    m_input.emplace_back(PointerInput { PointerInput::Kind::Move, canvas });
}

void Stage::QueuePointerUp(Vec2 canvas)
{
    m_input.emplace_back(PointerInput { PointerInput::Kind::Up, canvas });
}

void Stage::QueueWheel(Vec2 canvas, Vec2 notches)
{
    m_input.emplace_back(WheelInput { canvas, notches });
}

void Stage::QueueKey(Key key)
{
    m_input.emplace_back(key);
}

void Stage::QueueText(std::string utf8)
{
    m_input.emplace_back(TextInput { std::move(utf8) });
}

void Stage::QueueFocus(bool focused)
{
    m_input.emplace_back(FocusInput { focused });
}

void Stage::ProcessInput()
{
    auto input = std::move(m_input);
    m_input.clear();
    // Input always gets a frame drawn: the touch feedback shows on the first frame after it.
    if (!input.empty())
        m_redraw = true;
    for (auto& item : input) {
        if (auto* p = std::get_if<PointerInput>(&item)) {
            switch (p->kind) {
            case PointerInput::Kind::Down:
                // A press elsewhere takes the focus from a text field (a press on it gives it back).
                if (FocusedField() && m_touches.TargetAt(p->position) != FocusedField())
                    SetFocus(nullptr);
                m_touches.Press(p->position);
                break;
            case PointerInput::Kind::Move: m_touches.Move(p->position); break;
            case PointerInput::Kind::Up: m_touches.Release(p->position); break;
            }
        } else if (auto* w = std::get_if<WheelInput>(&item)) {
            m_touches.Wheel(w->position, w->notches);
        } else if (auto* k = std::get_if<Key>(&item)) {
            HandleKey(*k);
        } else if (auto* t = std::get_if<TextInput>(&item)) {
            if (InputField* field = FocusedField())
                field->InsertText(t->text);
        } else if (auto* f = std::get_if<FocusInput>(&item)) {
            applicationFocusChanged.Emit(f->focused);
        }
    }
}

void Stage::HandleKey(Key key)
{
    InputField* field = FocusedField();
    if (key == Key::Back) {
        if (field) {
            SetFocus(nullptr);
            return;
        }
        if (onBackKey)
            onBackKey();
        return;
    }
    if (field)
        field->KeyPressed(key);
}

void Stage::Frame(double realSeconds, double idleSeconds)
{
    m_wakeAt = std::numeric_limits<double>::infinity();
    ProcessInput();
    RunHooks(FramePhase::AfterInput);
    m_clock.Step(realSeconds);
    // Tweens may drive state the views keep to themselves (an effect's progress): a running tween
    // draws its frame whether or not a setter saw it.
    if (m_tweens.ActiveCount() > 0)
        m_redraw = true;
    const double idle = std::clamp(idleSeconds, 0.0, std::max(0.0, realSeconds));
    const float idleReal = static_cast<float>(idle);
    const float idleGame = static_cast<float>(idle * m_clock.TimeScale());
    m_tweens.Update(std::max(0.0f, m_clock.DeltaTime() - idleGame), std::max(0.0f, m_clock.RealDeltaTime() - idleReal));
    RunHooks(FramePhase::AfterClock);
    RunHooks(FramePhase::BeforeDraw);
    UpdateCaret();
    CollectDestroyed();
}

void Stage::UpdateCaret()
{
    // The caret blinks twice a second: a frame at each change, none in between.
    if (!FocusedField()) {
        m_caretPhase = -1;
        return;
    }
    const double halves = std::floor(m_clock.RealTime() * 2.0);
    const auto phase = static_cast<std::int64_t>(halves);
    if (phase != m_caretPhase) {
        m_caretPhase = phase;
        m_redraw = true;
    }
    RequestFrameWithin((halves + 1.0) * 0.5 - m_clock.RealTime());
}

bool Stage::TakeRedraw()
{
    const bool redraw = m_redraw;
    m_redraw = false;
    return redraw;
}

void Stage::RequestFrameWithin(double realSeconds)
{
    m_wakeAt = std::min(m_wakeAt, m_clock.RealTime() + std::max(0.0, realSeconds));
}

std::optional<double> Stage::SecondsToNextFrame() const
{
    if (m_redraw || !m_input.empty() || m_tweens.ActiveCount() > 0)
        return 0.0;
    std::optional<double> next = m_clock.SecondsToNextDue();
    if (m_wakeAt != std::numeric_limits<double>::infinity()) {
        const double hook = std::max(0.0, m_wakeAt - m_clock.RealTime());
        next = next ? std::min(*next, hook) : hook;
    }
    return next;
}

void Stage::Draw(Painter& painter) const
{
    painter.PushTransform(Canvas::FromLayoutTransform());
    m_root->PaintTree(painter, 1.0f);
    painter.PopTransform();
}

CallHandle Stage::AddFrameHook(FramePhase phase, std::function<void()> hook)
{
    auto state = std::make_shared<CallHandle::State>();
    m_hooks.push_back({ phase, m_nextHookOrder++, std::move(hook), state });
    RequestFrameWithin(0.0);
    return CallHandle(state);
}

void Stage::RunHooks(FramePhase phase)
{
    std::uint64_t limit = m_nextHookOrder;
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].phase != phase || m_hooks[i].order >= limit || m_hooks[i].state->cancelled)
            continue;
        auto run = m_hooks[i].run; // the hook may add hooks and move the vector
        run();
    }
    std::erase_if(m_hooks, [](const Hook& h) { return h.state->cancelled; });
}

InputField* Stage::FocusedField() const
{
    auto* field = m_focus.As<InputField>();
    if (!field || field->Root() != m_root.get() || !field->IsVisibleInTree())
        return nullptr;
    return field;
}

void Stage::SetFocus(InputField* field)
{
    InputField* before = FocusedField();
    if (before == field)
        return;
    m_focus = field ? field->WeakRef() : ViewRef {};
    if (before)
        before->FocusChanged(false);
    if (field)
        field->FocusChanged(true);
    if (onTextInputActive && (before != nullptr) != (field != nullptr))
        onTextInputActive(field != nullptr);
}

}

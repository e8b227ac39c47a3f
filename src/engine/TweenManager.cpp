/*
 * Builds tweens for view properties and plain numbers, keeps them in one list and advances them
 * each frame. The property tweens share a pattern: one lambda reads the start value into a shared
 * holder, the other blends from it to the end value and writes the view. Callbacks can run during
 * Update and the kill calls and may change the list, so those loops work on copies or recheck
 * their bounds. Ended tweens stay listed until the next Update sweeps them out, which is why the
 * queries test IsActive as well.
 */
#include "engine/TweenManager.h"

#include "engine/ValueTween.h"
#include "engine/View.h"
#include "engine/ViewTween.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

// Held through a shared_ptr because two separate lambdas need the same value: one fills it, the
// other reads it on each step.
template <class T>
struct From {
    T value {};
};

}

TweenRef TweenManager::Play(std::shared_ptr<Tween> tween)
{
    // The list shares ownership with the handle, so a tween plays on when the caller drops the
    // handle. The pointer must not be null, since Update uses it unchecked, and a tween registered
    // twice would advance twice per frame.
    m_tweens.push_back(tween);
    return TweenRef(std::move(tween));
}

TweenRef TweenManager::Move(View& view, Vec2 to, float duration)
{
    auto from = std::make_shared<From<Vec2>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Position(); },
        [from, to](View& v, float e) { v.SetPosition(Vec2::Lerp(from->value, to, e)); }));
}

TweenRef TweenManager::MoveX(View& view, float to, float duration)
{
    auto from = std::make_shared<From<float>>();
    // Only x is animated; y is read afresh on each step, so a MoveY on the same view can run at
    // the same time.
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Position().x; },
        [from, to](View& v, float e) { v.SetPosition({ from->value + (to - from->value) * e, v.Position().y }); }));
}

TweenRef TweenManager::MoveY(View& view, float to, float duration)
{
    auto from = std::make_shared<From<float>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Position().y; },
        [from, to](View& v, float e) { v.SetPosition({ v.Position().x, from->value + (to - from->value) * e }); }));
}

TweenRef TweenManager::Scale(View& view, Vec2 to, float duration)
{
    auto from = std::make_shared<From<Vec2>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Scale(); },
        [from, to](View& v, float e) { v.SetScale(Vec2::Lerp(from->value, to, e)); }));
}

TweenRef TweenManager::Rotate(View& view, float toDegrees, float duration)
{
    auto from = std::make_shared<From<float>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Rotation(); },
        [from, toDegrees](View& v, float e) { v.SetRotation(from->value + (toDegrees - from->value) * e); }));
}

TweenRef TweenManager::Fade(View& view, float toAlpha, float duration)
{
    auto from = std::make_shared<From<float>>();
    // The current colour is read on each step and only its alpha replaced, so a colour set
    // elsewhere during the fade is kept.
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.GetColor().a; },
        [from, toAlpha](View& v, float e) { v.SetColor(v.GetColor().WithAlpha(from->value + (toAlpha - from->value) * e)); }));
}

TweenRef TweenManager::FadeGroup(View& view, float toAlpha, float duration)
{
    auto from = std::make_shared<From<float>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.Alpha(); },
        [from, toAlpha](View& v, float e) { v.SetAlpha(from->value + (toAlpha - from->value) * e); }));
}

TweenRef TweenManager::ColorTo(View& view, Color to, float duration)
{
    auto from = std::make_shared<From<Color>>();
    return Play(std::make_shared<ViewTween>(view, duration, [from](View& v) { from->value = v.GetColor(); },
        [from, to](View& v, float e) { v.SetColor(Color::Lerp(from->value, to, e)); }));
}

float TweenManager::PunchOffset(float t, int vibrato, float elasticity)
{
    // Beyond the end the decay factor would turn negative, so progress outside 0 to 1 gives no
    // offset.
    if (t <= 0.0f || t >= 1.0f)
        return 0.0f;
    // vibrato + 1 half waves under a linear decay; the backward half waves shrink by the elasticity.
    int halves = std::max(1, vibrato) + 1;
    // With vibrato 1 there are 2 half waves: t = 0.25 gives sine 1 and offset 0.75; t = 0.75 gives
    // sine -1, which elasticity 0.5 and the decay of 0.25 turn into -0.125.
    float wave = std::sin(3.14159265f * static_cast<float>(halves) * t);
    if (wave < 0.0f)
        wave *= std::clamp(elasticity, 0.0f, 1.0f);
    return wave * (1.0f - t);
}

namespace {

// A punch shakes one property around the value it has when the tween starts and ends back on it.
template <class T, class Get, class Set>
std::shared_ptr<ViewTween> MakePunch(View& view, T punch, float duration, int vibrato, float elasticity, Get get, Set set,
    float (*offset)(float, int, float))
{
    // The start value is read once and each offset is added to it, not to the current value, so
    // the shakes don't pile up.
    auto from = std::make_shared<From<T>>();
    return std::make_shared<ViewTween>(view, duration, [from, get](View& v) { from->value = get(v); },
        [from, punch, vibrato, elasticity, set, offset](View& v, float e) {
            set(v, from->value + punch * offset(e, vibrato, elasticity));
        });
}

}

TweenRef TweenManager::PunchScale(View& view, Vec2 punch, float duration, int vibrato, float elasticity)
{
    // PunchOffset shapes the motion itself and expects plain progress; the default OutQuad would
    // squeeze the swings towards the beginning.
    return Play(MakePunch(view, punch, duration, vibrato, elasticity, [](View& v) { return v.Scale(); },
                    [](View& v, Vec2 s) { v.SetScale(s); }, &PunchOffset))
        .SetEase(Ease::Linear);
}

TweenRef TweenManager::PunchPosition(View& view, Vec2 punch, float duration, int vibrato, float elasticity)
{
    return Play(MakePunch(view, punch, duration, vibrato, elasticity, [](View& v) { return v.Position(); },
                    [](View& v, Vec2 p) { v.SetPosition(p); }, &PunchOffset))
        .SetEase(Ease::Linear);
}

TweenRef TweenManager::PunchRotation(View& view, float punchDegrees, float duration, int vibrato, float elasticity)
{
    return Play(MakePunch(view, punchDegrees, duration, vibrato, elasticity, [](View& v) { return v.Rotation(); },
                    [](View& v, float r) { v.SetRotation(r); }, &PunchOffset))
        .SetEase(Ease::Linear);
}

TweenRef TweenManager::Value(float from, float to, float duration, std::function<void(float)> setter)
{
    return Play(std::make_shared<ValueTween>(from, to, duration, std::move(setter)));
}

SequenceRef TweenManager::NewSequence()
{
    auto seq = std::make_shared<Sequence>();
    // Registered here rather than through Play, which would return a plain TweenRef without the
    // timeline calls.
    m_tweens.push_back(seq);
    return SequenceRef(std::move(seq));
}

void TweenManager::Update(float deltaTime, float realDeltaTime)
{
    // Tweens made by callbacks during this update start with the next one.
    std::size_t count = m_tweens.size();
    // `count` leaves out tweens added during the loop; the second bound covers a callback that
    // empties the list through KillAll.
    for (std::size_t i = 0; i < count && i < m_tweens.size(); ++i) {
        // A copy, not a reference: a callback may add tweens and reallocate the list, or clear it,
        // while this tween is still running.
        std::shared_ptr<Tween> t = m_tweens[i];
        // A nested tween gets its time from its sequence; advancing it here as well would play it
        // too fast.
        if (t->IsNested() || !t->IsActive())
            continue;
        t->Advance(t->IsUnscaled() ? realDeltaTime : deltaTime);
    }
    // Removal waits until the loop is over, so the indices above stay valid. This also drops
    // tweens that joined a sequence since the last frame.
    std::erase_if(m_tweens, [](const auto& t) { return t->IsNested() || !t->IsActive(); });
}

int TweenManager::CompleteTarget(const View& view)
{
    return KillTarget(view, true);
}

int TweenManager::KillTarget(const View& view, bool complete)
{
    // Matches are collected first because Kill runs callbacks that may add to m_tweens and break
    // the iteration. A match that an earlier callback has already ended still counts in the
    // result, though its own Kill then does nothing.
    std::vector<std::shared_ptr<Tween>> hits;
    for (const auto& t : m_tweens) {
        if (!t->IsNested() && t->IsActive() && t->Target() == &view)
            hits.push_back(t);
    }
    for (const auto& t : hits)
        t->Kill(complete);
    return static_cast<int>(hits.size());
}

bool TweenManager::IsTweening(const View& view) const
{
    return std::any_of(m_tweens.begin(), m_tweens.end(),
        [&view](const auto& t) { return !t->IsNested() && t->IsActive() && t->Target() == &view; });
}

void TweenManager::KillAll()
{
    // Iterates over a copy because onKill may add tweens. The clear afterwards removes those too,
    // before they have had an update.
    auto all = m_tweens;
    for (const auto& t : all) {
        if (!t->IsNested())
            t->Kill();
    }
    m_tweens.clear();
}

std::size_t TweenManager::ActiveCount() const
{
    return static_cast<std::size_t>(std::count_if(
        m_tweens.begin(), m_tweens.end(), [](const auto& t) { return !t->IsNested() && t->IsActive(); }));
}

}

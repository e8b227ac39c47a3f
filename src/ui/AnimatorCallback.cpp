/*
 * Plays a clip on the object's Animator and runs a callback when the clip's length has passed on
 * the game clock. Play stores the callback and sets the timed routine; EndAction can run the
 * callback sooner, and Stop cancels the routines.
 */
#include "ui/AnimatorCallback.h"

#include "engine/Animator.h"
#include "engine/FrameClock.h"

#include <algorithm>
#include <utility>

namespace chainly {

namespace {

    ViewRef FindAnimator(const View* object)
    {
        Animator* animator = object ? Component::On<Animator>(*object) : nullptr;
        return animator ? animator->WeakRef() : ViewRef();
    }

}

AnimatorCallback::AnimatorCallback(FrameClock& clock, std::string name)
    : Component(std::move(name))
    , m_clock(clock)
{
}

AnimatorCallback::~AnimatorCallback()
{
    Stop();
}

void AnimatorCallback::Play(std::string_view clipName, std::function<void()> callback)
{
    // Stored before the animator is looked up: without one no routine is set, but EndAction can
    // still run the callback.
    _callback = std::move(callback);
    _animator = FindAnimator(Object());
    auto* animator = _animator.As<Animator>();
    if (!animator)
        return;
    animator->Play(clipName);
    const Animator::Clip* clip = animator->FindClip(clipName);
    // An unknown clip gives no wait, so its callback still comes.
    double wait = clip ? clip->length : 0.0;
    // Drops the handles that are done, so repeated plays do not make the list grow.
    std::erase_if(m_routines, [](const CallHandle& routine) { return !routine.IsPending(); });
    // Owned by this component's own reference: a routine never runs once the component is gone.
    m_routines.push_back(m_clock.CallLater(wait, [this] { RunStored(); }, TimeKind::Game, WeakRef()));
}

void AnimatorCallback::Stop()
{
    _animator = FindAnimator(Object());
    for (CallHandle& routine : m_routines)
        routine.Cancel();
    m_routines.clear();
}

void AnimatorCallback::EndAction()
{
    // Emptied before the call, so a routine due later finds nothing to run, and a callback stored
    // by the action itself is kept.
    auto action = std::exchange(_callback, nullptr);
    if (action)
        action();
}

void AnimatorCallback::RunStored()
{
    // A copy: the action may Play again and replace what is stored while it runs.
    auto action = _callback;
    if (action)
        action();
}

}

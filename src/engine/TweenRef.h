/*
 * Wraps a shared pointer to a tween so that options can be set in one chained expression. Each
 * option writes straight into the shared tween and returns the same handle, so every copy sees the
 * change. The handle adds no state of its own: dropping it only gives up one share of ownership.
 * SequenceRef stores its sequence in the same base pointer and casts it back for the timeline
 * calls.
 */
#pragma once

#include "engine/Sequence.h"
#include "engine/Tween.h"

#include <memory>

namespace chainly {

// A handle on a tween, with chainable options:
//     tweens.MoveY(block, y, 0.3f).SetEase(Ease::OutBounce).SetDelay(d).OnComplete([this] { Next(); });
// Copies refer to the same tween. An empty handle ignores every call.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(std::shared_ptr<Tween> tween)
        : m_tween(std::move(tween))
    {
    }

    TweenRef& SetEase(Ease ease) { if (m_tween) m_tween->SetEase(ease); return *this; }
    TweenRef& SetEase(EaseFunction curve) { if (m_tween) m_tween->SetEase(std::move(curve)); return *this; }
    TweenRef& SetDelay(float seconds) { if (m_tween) m_tween->SetDelay(seconds); return *this; }
    // Passing 0 loops plays the tween once, as SetLoops on the tween turns 0 into 1.
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart) { if (m_tween) m_tween->SetLoops(loops, type); return *this; }
    TweenRef& SetUnscaled(bool unscaled = true) { if (m_tween) m_tween->SetUnscaled(unscaled); return *this; }
    TweenRef& SetTarget(const View& target) { if (m_tween) m_tween->SetTarget(target); return *this; }
    TweenRef& OnStart(std::function<void()> f) { if (m_tween) m_tween->onStart = std::move(f); return *this; }
    TweenRef& OnUpdate(std::function<void()> f) { if (m_tween) m_tween->onUpdate = std::move(f); return *this; }
    // Each callback slot holds one function, so a second call replaces the first instead of adding
    // to it.
    TweenRef& OnComplete(std::function<void()> f) { if (m_tween) m_tween->onComplete = std::move(f); return *this; }
    TweenRef& OnKill(std::function<void()> f) { if (m_tween) m_tween->onKill = std::move(f); return *this; }

    bool IsActive() const { return m_tween && m_tween->IsActive(); }
    bool IsComplete() const { return m_tween && m_tween->IsComplete(); }
    void Complete() { if (m_tween) m_tween->Complete(); }
    void Kill(bool complete = false) { if (m_tween) m_tween->Kill(complete); }

    // The raw pointer doesn't keep the tween alive; hold Ptr() or a handle to do that.
    Tween* Get() const { return m_tween.get(); }
    const std::shared_ptr<Tween>& Ptr() const { return m_tween; }
    explicit operator bool() const { return m_tween != nullptr; }

protected:
    std::shared_ptr<Tween> m_tween;
};

// A handle on a sequence: the timeline calls chain too.
class SequenceRef : public TweenRef {
public:
    SequenceRef() = default;
    explicit SequenceRef(std::shared_ptr<Sequence> sequence)
        : TweenRef(sequence)
    {
    }

    // Timeline calls belong before the inherited options in a chain: SetEase and the others return
    // TweenRef&, which has no Append. An empty `t` is handed on as a null pointer.
    SequenceRef& Append(const TweenRef& t) { if (auto s = Seq()) s->Append(t.Ptr()); return *this; }
    SequenceRef& Join(const TweenRef& t) { if (auto s = Seq()) s->Join(t.Ptr()); return *this; }
    SequenceRef& Insert(float at, const TweenRef& t) { if (auto s = Seq()) s->Insert(at, t.Ptr()); return *this; }
    SequenceRef& AppendInterval(float seconds) { if (auto s = Seq()) s->AppendInterval(seconds); return *this; }
    SequenceRef& PrependInterval(float seconds) { if (auto s = Seq()) s->PrependInterval(seconds); return *this; }
    SequenceRef& AppendCallback(std::function<void()> f) { if (auto s = Seq()) s->AppendCallback(std::move(f)); return *this; }
    SequenceRef& InsertCallback(float at, std::function<void()> f) { if (auto s = Seq()) s->InsertCallback(at, std::move(f)); return *this; }

    Sequence* GetSequence() const { return Seq(); }

private:
    // The cast is unchecked and relies on the constructor accepting only a Sequence. An empty
    // handle yields null, which the callers above test for.
    Sequence* Seq() const { return static_cast<Sequence*>(m_tween.get()); }
};

}

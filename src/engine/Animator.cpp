/*
 * Plays named clips on the view the component sits on, one at a time. Play builds a new timeline
 * from the clip's function and pads it to length; Stop, which Play and the destructor also use,
 * clears the callbacks before killing it.
 */
#include "engine/Animator.h"

#include "engine/TweenManager.h"

namespace chainly {

Animator::Animator(TweenManager& tweens, std::string name)
    : Component(std::move(name))
    , m_tweens(tweens)
{
}

Animator::~Animator()
{
    Stop();
}

void Animator::AddClip(std::string name, float length, Build build)
{
    m_clips.push_back({ std::move(name), length < 0.0f ? 0.0f : length, std::move(build) });
}

// The pointer goes into m_clips, so it holds only until the next AddClip.
const Animator::Clip* Animator::FindClip(std::string_view name) const
{
    for (const Clip& clip : m_clips) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

bool Animator::Play(std::string_view name)
{
    const Clip* clip = FindClip(name);
    View* object = Object();
    if (!clip || !object)
        return false;
    // Comes after the checks, so a Play that fails leaves the running clip alone.
    Stop();
    m_current = clip->name;
    m_timeline = m_tweens.NewSequence();
    m_timeline.SetTarget(*object);
    if (clip->build)
        clip->build(*object, m_tweens, m_timeline);
    // Tweens of 0.6 s in a clip of 1 s get a pause of 0.4 s; a longer timeline is not cut.
    if (Sequence* sequence = m_timeline.GetSequence(); sequence && sequence->FullDuration() < clip->length)
        m_timeline.AppendInterval(clip->length - sequence->FullDuration());
    return true;
}

void Animator::Stop()
{
    // Without its events: a clip cut short never reports having reached its end.
    if (Tween* timeline = m_timeline.Get())
        timeline->ClearCallbacks();
    m_timeline.Kill();
    m_timeline = {};
}

}

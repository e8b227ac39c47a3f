#pragma once

#include "engine/Component.h"
#include "engine/TweenRef.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

class TweenManager;

// An animation player with named clips, attached to the view it animates.
//
// A clip is a length in seconds and a function that puts the view in the clip's first pose and fills a
// timeline of tweens and callbacks (the clip's events) for it. Playing a clip builds it afresh, so it
// always starts from time 0; the timeline is padded to the clip's length and targets the view, so it
// dies with it. Clips are looked up by name in the order they were added; the first match wins.
class Animator final : public Component {
public:
    using Build = std::function<void(View& object, TweenManager& tweens, SequenceRef& timeline)>;
    struct Clip {
        std::string name;
        float length { 0.0f };
        Build build;
    };

    explicit Animator(TweenManager& tweens, std::string name = "Animator");
    ~Animator() override;

    void AddClip(std::string name, float length, Build build);
    const std::vector<Clip>& Clips() const { return m_clips; }
    const Clip* FindClip(std::string_view name) const;

    // Stops the clip playing and starts `name` from its start; false when there is no such clip or
    // nothing to animate (the animator is on no view).
    bool Play(std::string_view name);
    // Stops where it is; the rest of the clip's events do not run.
    void Stop();

    bool IsPlaying() const { return m_timeline.IsActive(); }
    // The clip playing or played last; empty before the first Play.
    const std::string& CurrentClip() const { return m_current; }

private:
    TweenManager& m_tweens;
    std::vector<Clip> m_clips;
    SequenceRef m_timeline;
    std::string m_current;
};

}

#pragma once

#include "engine/Sequence.h"
#include "engine/Tween.h"

#include <memory>

namespace chainly {

// A timeline played through one easing curve as a whole: the merge slides speed up and slow down
// together rather than each on its own. The inner sequence is driven by this tween only (it is not
// registered with a TweenManager); set the curve with SetEase. Curves that step backwards hold the
// timeline still, they never replay it.
class EasedTimeline final : public Tween {
public:
    explicit EasedTimeline(std::shared_ptr<Sequence> timeline);

    Sequence& Timeline() { return *m_timeline; }
    // The inner timeline's steps too: they belong to the same owner.
    void ClearCallbacks() override;

protected:
    void Apply(float eased) override;
    void Killed() override;

private:
    std::shared_ptr<Sequence> m_timeline;
};

}

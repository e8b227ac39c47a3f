#pragma once

#include "engine/CallHandle.h"
#include "engine/Component.h"

#include <functional>
#include <string_view>
#include <vector>

namespace chainly {

class FrameClock;

// Plays a clip of the Animator on the same view and runs an action once the clip has had time to end.
//
// Each Play starts a routine that waits the clip's length (the next frame for a clip the animator does
// not have) and then runs whatever action is stored at that moment. So a second Play before the first
// wait is over makes both routines run the second action, unless EndAction cleared it in between.
class AnimatorCallback final : public Component {
public:
    explicit AnimatorCallback(FrameClock& clock, std::string name = "AnimatorCallback");
    ~AnimatorCallback() override;

    void Play(std::string_view clipName, std::function<void()> callback);
    // Ends every waiting routine; the stored action stays, unrun.
    void Stop();
    // Runs the stored action, if any, and forgets it: a clip's event at its last frame calls this, and
    // the routine then finds nothing to run.
    void EndAction();

    bool HasAction() const { return static_cast<bool>(_callback); }

private:
    void RunStored();

    FrameClock& m_clock;
    ViewRef _animator;
    std::function<void()> _callback;
    std::vector<CallHandle> m_routines;
};

}

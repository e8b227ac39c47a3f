#pragma once

#include "engine/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace chainly {

// A timeline of tweens and callbacks.
// - Append puts a tween at the current end; Join starts it with the tween appended or inserted last;
//   Insert puts it at an absolute time; AppendInterval extends the end; PrependInterval pushes all later.
// - AppendCallback / InsertCallback run an action when the playhead reaches that time.
// Within one update the playhead stops at every start and end on the way, so callbacks and completions run
// in time order even when a long frame (or Complete) crosses several. At equal times, in the order added.
// Sequences run on linear time (their own ease is not used) and loop by restarting.
class Sequence final : public Tween {
public:
    Sequence();

    void Append(std::shared_ptr<Tween> tween);
    void Join(std::shared_ptr<Tween> tween);
    void Insert(float at, std::shared_ptr<Tween> tween);
    void AppendInterval(float seconds);
    void PrependInterval(float seconds);
    void AppendCallback(std::function<void()> action);
    void InsertCallback(float at, std::function<void()> action);

    void ClearCallbacks() override;

protected:
    void ApplyCycle(int cycle, float local, bool finished) override;
    void ResetForLoop() override;
    void Killed() override;

private:
    struct Item {
        float at { 0.0f };
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired { false };
    };
    void Add(float at, std::shared_ptr<Tween> tween);
    void PlayTo(float local);
    void Visit(float local);
    void Rewind();

    std::vector<Item> m_items;
    float m_lastStart { 0.0f };
    float m_local { 0.0f };
    int m_cycle { 0 };
};

}

#pragma once

#include <functional>
#include <vector>

namespace chainly {

class BackManager;
class Stage;

// The one stack the back key walks. The key goes to the newest registered popup; with no popup, to the
// newest panel whose object is shown; with neither, to onUnclaimed (the current scene). The chosen entry
// alone hears it: one that ignores it (a disabled back button) does not pass it down.
class BackKeyStack {
public:
    BackKeyStack() = default;
    ~BackKeyStack();
    BackKeyStack(const BackKeyStack&) = delete;
    BackKeyStack& operator=(const BackKeyStack&) = delete;

    // Routes the stage's back key here until this stack is destroyed (the stage outlives it).
    void Install(Stage& stage);

    void Press();
    // The entry the key would go to now, or nothing.
    BackManager* Top() const;
    std::size_t Count() const { return m_entries.size(); }

    std::function<void()> onUnclaimed;

private:
    friend class BackManager;
    void Add(BackManager& entry);
    void Remove(BackManager& entry);

    std::vector<BackManager*> m_entries;
    Stage* m_stage { nullptr };
};

}

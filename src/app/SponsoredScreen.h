#pragma once

#include "engine/Scope.h"

#include <functional>

namespace chainly {

class Button;
class ImageView;
class Localization;
class Stage;
class TextView;
class View;

// The game's own rewarded video, full screen over everything: a short film of blocks merging with a
// countdown to the reward. Skip closes it at any time and forfeits the reward; once the reward is
// earned (REWARD_SECONDS of game time) Close takes its place. "Learn more" counts as a click. The back
// key acts as whichever of Skip and Close is shown.
class SponsoredScreen {
public:
    static constexpr const char* NAME = "Sponsored";
    static constexpr double REWARD_SECONDS { 5.0 };
    // One merge of the film.
    static constexpr double MERGE_SECONDS { 1.5 };

    struct Actions {
        std::function<void()> rewarded;
        std::function<void()> clicked;
        // Skip or Close was pressed; the screen is already hidden.
        std::function<void()> closed;
    };

    SponsoredScreen(Stage& stage, const Localization& localization, Actions actions);
    ~SponsoredScreen();
    SponsoredScreen(const SponsoredScreen&) = delete;
    SponsoredScreen& operator=(const SponsoredScreen&) = delete;

    void OnBackKey();
    bool IsRewarded() const { return m_rewarded; }
    bool IsClosed() const { return m_closed; }

private:
    void Build();
    void Tick();
    void ShowFilm(double elapsed);
    void Earn();
    void Close();

    Stage& m_stage;
    const Localization& m_localization;
    Actions m_actions;
    Scope m_scope;
    double m_start { 0.0 };
    bool m_rewarded { false };
    bool m_closed { false };
    int m_shownSeconds { -1 };

    View* m_root { nullptr };
    ImageView* m_left { nullptr };
    ImageView* m_right { nullptr };
    ImageView* m_merged { nullptr };
    ImageView* m_progress { nullptr };
    TextView* m_countdown { nullptr };
    TextView* m_hint { nullptr };
    Button* m_skip { nullptr };
    Button* m_close { nullptr };
};

}

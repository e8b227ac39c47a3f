#pragma once

#include <functional>

namespace chainly {

class ImageView;
class Scope;
class View;

// The switch transition of every change of panel or board: a black cover fades in, the change happens
// under it, the cover fades out. While it shows it swallows every touch.
class PanelSwitch {
public:
    static constexpr float FADE_SECONDS { 0.5f };

    // Puts imageSwitch over everything `parent` holds so far.
    PanelSwitch(Scope& scope, View& parent);

    // mid runs when the cover is fully dark, end when it has gone; either may be empty.
    void OnSwitch(std::function<void()> mid, std::function<void()> end);
    bool IsSwitching() const;

    ImageView* imageSwitch { nullptr };

private:
    Scope& m_scope;
};

}

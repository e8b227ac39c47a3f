#pragma once

#include "engine/Component.h"
#include "engine/TextStyle.h"

namespace chainly {

class TextMetrics;

// Stacks its object's children from the top edge down, `spacing` apart inside `padding`, each placed
// left, centre or right. Components and hidden children take no room.
class VerticalLayoutGroup : public Component {
public:
    VerticalLayoutGroup();

    HAlign childAlignment { HAlign::Center };
    float spacing { 0.0f };
    float padding { 0.0f };

    // The height the children need; wrapping labels count the height of their wrapped text.
    float PreferredHeight(const TextMetrics& metrics) const;
    void Arrange(const TextMetrics& metrics);

    // A child's height: a wrapping label's text height at its width, else its own height.
    static float ChildHeight(const View& child, const TextMetrics& metrics);
};

}

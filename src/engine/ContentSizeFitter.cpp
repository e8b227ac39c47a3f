/*
 * Measures the content of the parent view and writes the result to its height, leaving the width
 * alone. The size is set before the layout group arranges its children. Detached, it returns 0;
 * disabled, it returns the current height untouched.
 */
#include "engine/ContentSizeFitter.h"

#include "engine/VerticalLayoutGroup.h"

#include <algorithm>

namespace chainly {

ContentSizeFitter::ContentSizeFitter()
    : Component("ContentSizeFitter")
{
}

float ContentSizeFitter::Fit(const TextMetrics& metrics)
{
    View* object = Object();
    if (!object)
        return 0.0f;
    if (!enabled)
        return object->Size().y;
    float height = 0.0f;
    auto* group = Component::On<VerticalLayoutGroup>(*object);
    if (group) {
        height = group->PreferredHeight(metrics);
    } else {
        // Components, this fitter among them, and hidden children don't count; with nothing left
        // the height becomes 0.
        for (const auto& child : object->Children()) {
            if (child->IsVisible() && !dynamic_cast<const Component*>(child.get()))
                height = std::max(height, VerticalLayoutGroup::ChildHeight(*child, metrics));
        }
    }
    object->SetSize({ object->Size().x, height });
    if (group)
        group->Arrange(metrics);
    return height;
}

}

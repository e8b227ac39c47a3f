/*
 * Stacks a view's visible children from the top down, with padding at the edges and spacing
 * between them. PreferredHeight and Arrange use the same filter and the same ChildHeight, so the
 * measured height matches the layout.
 */
#include "engine/VerticalLayoutGroup.h"

#include "engine/TextView.h"
#include "engine/TextWrap.h"

namespace chainly {

namespace {

bool TakesRoom(const View& child)
{
    // Components sit among the children too, this group included, but must not take up a row.
    return child.IsVisible() && !dynamic_cast<const Component*>(&child);
}

}

VerticalLayoutGroup::VerticalLayoutGroup()
    : Component("VerticalLayoutGroup")
{
}

float VerticalLayoutGroup::ChildHeight(const View& child, const TextMetrics& metrics)
{
    // Wrapped text is measured at the child's current width, so widths must be set before
    // measuring or arranging.
    if (const auto* text = dynamic_cast<const TextView*>(&child); text && text->Style().wrap)
        return MeasureWrapped(text->Text(), child.Size().x, metrics, text->Style().size, text->Style().bold).y;
    return child.Size().y;
}

float VerticalLayoutGroup::PreferredHeight(const TextMetrics& metrics) const
{
    const View* object = Object();
    if (!object)
        return 0.0f;
    float height = padding * 2.0f;
    int count = 0;
    for (const auto& child : object->Children()) {
        if (!TakesRoom(*child))
            continue;
        height += ChildHeight(*child, metrics) + (count++ > 0 ? spacing : 0.0f);
    }
    return height;
}

void VerticalLayoutGroup::Arrange(const TextMetrics& metrics)
{
    View* object = Object();
    if (!object)
        return;
    // Anchor and pivot share this x, so the child's own edge or centre lines up with the parent's.
    float anchorX = childAlignment == HAlign::Left ? 0.0f : childAlignment == HAlign::Right ? 1.0f : 0.5f;
    float inset = childAlignment == HAlign::Left ? padding : childAlignment == HAlign::Right ? -padding : 0.0f;
    float y = -padding;
    for (const auto& child : object->Children()) {
        if (!TakesRoom(*child))
            continue;
        float h = ChildHeight(*child, metrics);
        child->SetSize({ child->Size().x, h });
        child->SetAnchor({ anchorX, 1.0f });
        child->SetPivot({ anchorX, 1.0f });
        child->SetPosition({ inset, y });
        // Y falls downwards: with padding 10, spacing 5 and a first height of 20, the children sit
        // at -10 and -35.
        y -= h + spacing;
    }
}

}

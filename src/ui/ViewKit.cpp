/*
 * Adds a text or image view to a parent, sets its place, size and look in one call, and returns it
 * so the caller can adjust it further.
 */
#include "ui/ViewKit.h"

#include "engine/ImageView.h"
#include "engine/TextView.h"

namespace chainly {

TextView* ViewKit::Label(View& parent, const std::string& name, const std::string& text, float size, Vec2 at, Vec2 box,
    Color color, bool bold, HAlign align)
{
    auto* label = parent.Add<TextView>(name, text);
    label->SetPosition(at);
    label->SetSize(box);
    label->SetFontSize(size);
    label->Style().bold = bold;
    label->Style().shrinkToFit = true;
    label->SetAlignment(align);
    label->SetColor(color);
    return label;
}

ImageView* ViewKit::Card(View& parent, const std::string& name, Vec2 at, Vec2 size, float radius, Color color, bool catches)
{
    auto* image = parent.Add<ImageView>(name);
    image->SetPosition(at);
    image->SetSize(size);
    image->SetCornerRadius(radius);
    image->SetColor(color);
    // Set in both cases, so a card's touch behaviour follows the argument and not the image view's
    // default.
    image->SetTouchable(catches);
    return image;
}

}

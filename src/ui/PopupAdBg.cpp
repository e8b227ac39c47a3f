/*
 * Covers the canvas with one image at 0.92 alpha, whose press handler does nothing, when the popup
 * opens.
 */
#include "ui/PopupAdBg.h"

#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "ui/PopupStyle.h"

namespace chainly {

PopupAdBg::PopupAdBg()
    : PopupCommon(NAME)
{
}

void PopupAdBg::OnOpen()
{
    auto* backdrop = Root()->Add<ImageView>("Backdrop");
    backdrop->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    backdrop->SetColor(PopupStyle::BACKDROP.WithAlpha(0.92f));
    backdrop->onPointerDown = [](const TouchEvent&) { };
}

}

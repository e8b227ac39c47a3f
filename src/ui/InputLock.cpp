/*
 * Adds a canvas-sized child, hidden until the caller shows it, whose empty press handler takes the
 * touches.
 */
#include "ui/InputLock.h"

#include "engine/Canvas.h"
#include "engine/View.h"

namespace chainly {

View* InputLock::Add(View& parent)
{
    View* lock = parent.Add<View>("InputLock");
    lock->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    lock->SetTouchable(true);
    lock->onPointerDown = [](const TouchEvent&) { };
    lock->SetVisible(false);
    return lock;
}

}

#include "engine/ui/ui_pointer.h"

#include "engine/ui/ui_element.h"
#include "engine/ui/ui_layout.h"

namespace hc {

UiElement* UiPointer::Down(Vec2 point) {
    // A down without an up (a lost event) must not leave the old element held.
    if (UiElement* previous = mPressed.Get())
        previous->OnPointerUp();
    UiElement* element = UiLayout::Build(mEngine).HitTest(point);
    mPressed = element;
    mLastPoint = point;
    if (element)
        element->OnPointerDown();
    return element;
}

void UiPointer::Move(Vec2 point) {
    const Vec2 delta = point - mLastPoint;
    mLastPoint = point;
    if (UiElement* element = mPressed.Get())
        element->OnDrag(delta);
}

void UiPointer::Up(Vec2 point) {
    UiElement* element = mPressed.Get();
    mPressed = nullptr;
    if (!element)
        return;
    element->OnPointerUp();
    // Hit-tested after the up hook: a release listener may hide or lock the element, and then it gets no tap.
    if (UiLayout::Build(mEngine).HitTest(point) == element)
        element->OnTap();
}

} // namespace hc

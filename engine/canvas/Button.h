#pragma once
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"

namespace engine {

// A clickable element: a pointer that goes down and up over it raises onClick, unless the button
// is not interactable (or a fade group above says so) or the pointer was dragged in between.
class Button : public Selectable, public IPointerClickHandler {
public:
    ~Button() override;

    // Template calls first, then runtime listeners (see UIEvent).
    UIEvent<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    // Raises onClick as a click would, with the same checks; false when the button refused.
    bool Press();
};

}  // namespace engine

/*
 * Turns a delivered click or a direct Press() call into onClick, after checking at that moment
 * that the button is active, enabled and interactable.
 */
#include "engine/canvas/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Button, Selectable) { t.Field("onClick", &Button::onClick); }

Button::~Button() = default;

void Button::OnPointerClick(const PointerEventData&) { Press(); }

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke([this] { return "Button.onClick on " + gameObject()->Path(); });
    return true;
}

}  // namespace engine

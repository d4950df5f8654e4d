/*
 * Works out a control's state from its interactable flag, the fade groups above and the pointers
 * pressing or hovering it, and writes the matching tint to the target graphic. Pointer handlers
 * update the id lists first and then call ApplyTransition, which derives the state anew each time.
 * Update repeats this every frame, so fields written directly also take effect.
 */
#include "engine/canvas/Selectable.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Selectable, NoBase) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("highlightedColor", &Selectable::highlightedColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("colorMultiplier", &Selectable::colorMultiplier);
}

Selectable::~Selectable() = default;

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ApplyTransition();
}

// The order sets the priority: a disabled control looks disabled even while held, and a pressed
// one looks pressed although it is usually hovered too.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (IsHighlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    // Fills in the target only when none is set, so a chosen graphic is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

// Forgets the held and hovering pointers, so the control does not come back looking pressed if
// their up or exit events never reach it.
void Selectable::OnDisable() {
    pressedBy_.Clear();
    hoveredBy_.Clear();
    ApplyTransition();
}

// Fade groups above may change at any time; looking every frame is cheaper than tracking them.
void Selectable::Update() { ApplyTransition(); }

void Selectable::OnPointerDown(const PointerEventData& eventData) {
    pressedBy_.Add(eventData.pointerId);
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData& eventData) {
    // Removes just this pointer: with ids 0 and 1 both down, lifting 0 leaves the control pressed
    // by 1.
    pressedBy_.Remove(eventData.pointerId);
    ApplyTransition();
}

void Selectable::OnPointerEnter(const PointerEventData& eventData) {
    hoveredBy_.Add(eventData.pointerId);
    ApplyTransition();
}

void Selectable::OnPointerExit(const PointerEventData& eventData) {
    hoveredBy_.Remove(eventData.pointerId);
    ApplyTransition();
}

void Selectable::ApplyTransition() {
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) return;
    Color c = normalColor;
    switch (currentState()) {
        case SelectionState::Normal: c = normalColor; break;
        case SelectionState::Highlighted: c = highlightedColor; break;
        case SelectionState::Pressed: c = pressedColor; break;
        case SelectionState::Disabled: c = disabledColor; break;
    }
    // The multiplier scales alpha as well and nothing is clamped here: the default disabled colour
    // with a multiplier of 2 gives 1.56, 1.56, 1.56, 1.
    graphic->tint = {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

}  // namespace engine

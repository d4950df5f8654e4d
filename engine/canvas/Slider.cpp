/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the fill area, then a value, and end in Set, which
 * constrains, stores, redraws and notifies in that order. OnEnable and Update constrain and redraw
 * a value written directly to the field, without notifying.
 */
#include "engine/canvas/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Image.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Slider, Selectable) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::value);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Operation("SetValue", &Slider::SetValue);
}

Slider::~Slider() = default;

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

// Accepts minValue and maxValue in either order, as std::clamp needs its low bound first. NaN is
// replaced beforehand because clamping would let it through.
float Slider::Constrained(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float newValue, bool notify) {
    float v = Constrained(newValue);
    // Compares after constraining: in a range of 0 to 10 with the value at 10, setting 12 changes
    // nothing and raises no event.
    bool changed = v != value;
    // Stored and drawn before the callback, so a listener reading the slider sees the new value.
    value = v;
    UpdateVisuals();
    if (changed && notify)
        onValueChanged.Invoke([this] { return "Slider.onValueChanged on " + gameObject()->Path(); }, v);
}

void Slider::SetValue(float newValue) { Set(newValue, true); }
void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    // Works for a reversed range too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return Clamp01((Constrained(value) - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float fraction) { SetValue(Lerp(minValue, maxValue, Clamp01(fraction))); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    value = Constrained(value);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    value = Constrained(value);
    UpdateVisuals();
}

// Along the slider's axis the fill spans from its starting side to the value; across it, the
// anchors stay stretched. At n = 0.25 the fill covers 0 to 0.25, or 0.75 to 1 when reversed.
void Slider::UpdateVisuals() {
    const int axis = Vertical(direction) ? 1 : 0;
    const float n = normalizedValue();
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (auto* fill = fillRect.Get()) {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1};
        auto* image = fill->gameObject()->GetComponent<ui::Image>();
        // A filled image keeps its full rectangle and shows the value by its fill amount, so its
        // anchors must not shrink as well.
        if (image && image->type == ui::ImageType::Filled)
            image->fillAmount = n;
        else if (Reversed(direction))
            set(anchorMin, 1 - n);
        else
            set(anchorMax, n);
        fill->anchorMin = anchorMin;
        fill->anchorMax = anchorMax;
    }
    if (auto* handle = handleRect.Get()) {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1};
        // Both anchors go to the same point on the axis, so the handle moves without being
        // stretched along it.
        float at = Reversed(direction) ? 1 - n : n;
        set(anchorMin, at);
        set(anchorMax, at);
        handle->anchorMin = anchorMin;
        handle->anchorMax = anchorMax;
    }
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    // The fill moves inside its parent (the fill area); without a fill, the slider's own rectangle.
    RectTransform* area = gameObject()->rectTransform();
    // Measures against the parent because the fill's own rectangle changes with the value. The
    // IsRect test guards the cast.
    if (auto* fill = fillRect.Get(); fill && fill->parent() && fill->parent()->IsRect())
        area = static_cast<RectTransform*>(fill->parent());
    if (!area) return;
    Rect r = area->rect();
    Vec3 local = area->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    bool vertical = Vertical(direction);
    float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    // Subtracting the rectangle's start matters because it need not be 0: with r.x = -50 and width
    // 200, local x = 0 gives 0.25. Points beyond the ends clamp to 0 or 1.
    float fraction = Clamp01(vertical ? (local.y - r.y) / length : (local.x - r.x) / length);
    // Reversed directions count from the far end, mirroring what UpdateVisuals draws.
    SetNormalizedValue(Reversed(direction) ? 1 - fraction : fraction);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    // The base call comes first so the press is recorded even when the slider is not interactable;
    // the value then jumps to the pointer without waiting for a drag.
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    // Checked on every drag event, so a slider disabled while held stops following the pointer.
    if (IsInteractable()) SetFromPointer(eventData.position);
}

}  // namespace engine

#pragma once
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Transform.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
SIREN_ENUM_FIELD(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

// A value between minValue and maxValue shown by a fill rectangle (and a handle, if set) and set
// by pressing or dragging along the slider. The fill covers the fraction of the value along the
// direction; a fill with a filled Image shows it through the image's fillAmount instead.
class Slider : public Selectable, public IDragHandler {
public:
    ~Slider() override;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Write through SetValue; a value stored directly is clamped and shown at the next frame,
    // without raising onValueChanged.
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    // Clamps (and rounds with wholeNumbers); raises onValueChanged when the value changed.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    float Constrained(float v) const;
    void Set(float newValue, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPoint);
};

}  // namespace engine

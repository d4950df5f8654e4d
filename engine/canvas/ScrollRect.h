#pragma once
#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// A scroll view: the content rectangle moves inside the viewport (this object's rectangle unless
// set) when dragged, and never further than its edges allow. Normalized positions run 0..1:
// vertical 1 = the top of the content shows, 0 = the bottom; horizontal 0 = the left edge shows.
// A content no larger than the viewport has nowhere to go and stays put.
class ScrollRect : public Component, public IDragHandler {
public:
    ~ScrollRect() override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    UIEvent<Vec2> onValueChanged;  // the normalized position

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

    void OnDrag(const PointerEventData& eventData) override;

private:
    RectTransform* View() const;
    // Content and viewport bounds in the viewport's own space.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
    // Moves the content by `delta` viewport units, kept within the edges.
    void MoveContent(Vec2 delta);
    void Notify();
};

}  // namespace engine

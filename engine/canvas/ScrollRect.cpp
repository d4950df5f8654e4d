/*
 * Turns drags and normalized positions into moves of the content's anchoredPosition. Both routes
 * measure the viewport and content afresh in viewport space, work out an allowed delta there, hand
 * it to MoveContent and then notify listeners. No scroll position is stored: reading it back
 * measures the rectangles again, so moving the content by other means shows up in the next
 * reading.
 */
#include "engine/canvas/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(ScrollRect, NoBase) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
}

ScrollRect::~ScrollRect() = default;

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.Get()) return v;
    return gameObject()->rectTransform();
}

// Returns false, leaving both rectangles unset, when there is no viewport or content; callers must
// check before using them.
bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->rect();
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    // Takes the smallest upright box around all four corners, so scaled or rotated content still
    // gets usable bounds.
    Vec3 lo = v->InverseTransformPoint(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vec3 p = v->InverseTransformPoint(corners[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

float ScrollRect::Normalized(int axis) const {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return 0;
    float viewMin = axis == 0 ? view.x : view.y, viewSize = axis == 0 ? view.width : view.height;
    float contentMin = axis == 0 ? bounds.x : bounds.y, contentSize = axis == 0 ? bounds.width : bounds.height;
    float room = contentSize - viewSize;
    // With no room to scroll, dividing would fail or flip the sign, so the answer is just one end
    // or the other.
    if (room <= 0) return viewMin > contentMin ? 1.0f : 0.0f;
    // Example: a viewport from 0 to 100 and content 300 tall leave a room of 200; content starting
    // at -200 gives 200 / 200 = 1, the top.
    return (viewMin - contentMin) / room;
}

void ScrollRect::SetNormalized(int axis, float value) {
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    float viewMin = axis == 0 ? view.x : view.y, viewSize = axis == 0 ? view.width : view.height;
    float contentMin = axis == 0 ? bounds.x : bounds.y, contentSize = axis == 0 ? bounds.width : bounds.height;
    float room = contentSize - viewSize;
    if (room <= 0) return;
    // The inverse of Normalized: with viewport start 0 and room 200, a value of 0.25 wants the
    // content to start at -50.
    float wanted = viewMin - Clamp01(value) * room;
    Vec2 delta = axis == 0 ? Vec2{wanted - contentMin, 0} : Vec2{0, wanted - contentMin};
    MoveContent(delta);
    // Listeners are called even when the content was already at the wanted place, unlike in
    // OnDrag.
    Notify();
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }

// Applies the delta as given; the callers limit it to the edges beforehand.
void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c || (delta.x == 0 && delta.y == 0)) return;
    // Viewport units to the content's parent space (usually the viewport itself).
    Vec3 worldFrom = v->TransformPoint({0, 0, 0}), worldTo = v->TransformPoint({delta.x, delta.y, 0});
    Transform* parent = c->parent();
    // Converting two points and subtracting cancels the parent's offset and keeps only its scale
    // and rotation, which is what a movement needs.
    Vec3 from = parent ? parent->InverseTransformPoint(worldFrom) : worldFrom;
    Vec3 to = parent ? parent->InverseTransformPoint(worldTo) : worldTo;
    c->anchoredPosition = c->anchoredPosition + Vec2{to.x - from.x, to.y - from.y};
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    RectTransform* v = View();
    if (!v || !content) return;
    // Rebuilds the previous pointer position from the delta and converts both points, so the
    // content follows the pointer whatever the viewport's scale.
    Vec3 a = v->InverseTransformPoint({eventData.position.x - eventData.delta.x, eventData.position.y - eventData.delta.y, 0});
    Vec3 b = v->InverseTransformPoint({eventData.position.x, eventData.position.y, 0});
    Vec2 delta{horizontal ? b.x - a.x : 0, vertical ? b.y - a.y : 0};
    // Clamp so that no edge of the content comes inside the viewport.
    Rect view, bounds;
    if (!Bounds(view, bounds)) return;
    // Returns the part of d that keeps the content start in range. Example: viewport start 0, room
    // 200, content at -50 and d = 80 would reach 30, is held at 0, and gives 50.
    auto limit = [](float d, float contentMin, float contentSize, float viewMin, float viewSize) {
        float room = contentSize - viewSize;
        // Also keeps std::clamp valid, since a negative room would put the lower limit above the
        // upper one.
        if (room <= 0) return 0.0f;
        float lowest = viewMin - room, highest = viewMin;  // allowed range of contentMin
        return std::clamp(contentMin + d, lowest, highest) - contentMin;
    };
    delta.x = limit(delta.x, bounds.x, bounds.width, view.x, view.width);
    delta.y = limit(delta.y, bounds.y, bounds.height, view.y, view.height);
    MoveContent(delta);
    if (delta.x != 0 || delta.y != 0) Notify();
}

void ScrollRect::Notify() {
    onValueChanged.Invoke([this] { return "ScrollRect.onValueChanged on " + gameObject()->Path(); },
                          normalizedPosition());
}

}  // namespace engine

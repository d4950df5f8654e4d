#pragma once
// Pointer events on UI elements. A component receives an event by implementing its handler
// interface; the pointer system delivers it to every enabled component of that kind on the
// topmost hit object, or on its nearest ancestor that has one.
//
//   down   : the pointer goes down over the element
//   up     : the pointer that went down over the element goes up (wherever it is by then)
//   click  : up over the same element that received the down, without a drag in between
//   enter / exit : the pointer comes over the element or one of its children / leaves them
//   drag   : the pointer moves while held, once it has moved past the drag threshold
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin lower-left
    Vec2 delta;          // movement since the previous event of this pointer
    Vec2 pressPosition;  // where it went down
    GameObject* pointerCurrentRaycast = nullptr;  // topmost hit object under the pointer
    GameObject* pointerEnter = nullptr;           // the object the pointer is over
    GameObject* pointerPress = nullptr;           // the object that received the down (or would get the click)
    GameObject* rawPointerPress = nullptr;        // topmost hit object when it went down
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine

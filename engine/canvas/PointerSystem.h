#pragma once
// UI hit tests and pointer event dispatch (see PointerEvents.h for what each event means).
//
// Hit tests consider active, enabled graphics with raycastTarget set, under enabled screen-space
// canvases, topmost first: later canvases in draw order over earlier ones, and within a canvas
// later siblings and children over earlier ones (draw order = hierarchy order). A fade group
// with blocksRaycasts false lets pointers through its whole subtree; a RectMask2D hides what lies
// outside its rectangle. A fade group with interactable false does not stop hits: its buttons
// still cover what lies behind them but read as not interactable.
//
// Each pointer id is tracked on its own, so two fingers can hold two buttons at once. Every
// handler call runs inside the engine's failure guard.
#include <map>
#include <optional>
#include <vector>

#include "engine/canvas/PointerEvents.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;

class Engine;
class GameObject;
class Graphic;
class RectTransform;
struct PointerEvent;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
};

class PointerSystem {
public:
    explicit PointerSystem(Engine& engine);
    ~PointerSystem();
    PointerSystem(const PointerSystem&) = delete;
    PointerSystem& operator=(const PointerSystem&) = delete;

    // Every UI element under the point (screen pixels), topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
    // The same into `hits` (emptied first), for callers that test every frame and keep the list.
    void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& hits) const;
    // Only the first of RaycastAll's hits into `hits` (emptied first; nothing when nothing is
    // hit), without walking what lies under it.
    void RaycastTopmost(Vec2 screenPoint, std::vector<RaycastResult>& hits) const;
    std::optional<RaycastResult> RaycastTopmost(Vec2 screenPoint) const;
    // The topmost element under the point, or nullptr.
    GameObject* TopmostAt(Vec2 screenPoint) const;
    // Whether the pointer is over a UI element (mouse by default).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Pixels a held pointer must move before it counts as a drag (and no longer clicks).
    float dragThreshold = 10;

    // Dispatches one pointer event now (the frame's queued events go through here).
    void Dispatch(const PointerEvent& event);

private:
    struct PointerState {
        Vec2 position;
        Vec2 pressPosition;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        std::vector<Ref<GameObject>> hovered;  // the object under it and its ancestors, deepest first
        Ref<GameObject> press, rawPress, drag;
    };
    void ProcessFrame();
    PointerState& Track(int pointerId);
    void Forget(int pointerId);
    void UpdateHover(int pointerId, PointerState& state, GameObject* target);
    PointerEventData MakeEventData(int pointerId, const PointerState& state, Vec2 delta, GameObject* current) const;

    Engine& engine_;
    std::map<int, PointerState> pointers_;
    int inputSystem_ = 0;
    // Kept between hit tests and presses so they need not allocate.
    mutable std::vector<Canvas*> canvases_;
    std::vector<PointerEvent> dispatching_;
    std::vector<GameObject*> hoverChain_, hoverOld_;
    std::vector<std::map<int, PointerState>::node_type> spareStates_;
};

// For scripts and the scenario runner: the centre of the element's rectangle in screen pixels
// (its canvas fitted to the current screen first), and the topmost element at a point.
Vec2 ScreenCenterOf(RectTransform* rect);
GameObject* TopmostAt(Vec2 screenPoint);

}  // namespace engine

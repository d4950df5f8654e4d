#include "engine/canvas/PointerSystem.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

bool Live(const GameObject* object) { return object && !object->IsDestroying() && object->activeInHierarchy(); }

template <class H, class Each>
void ForEachHandlerOn(GameObject* object, Each each) {
    if (!Live(object)) return;
    for (auto& c : object->components())
        if (!c->IsDestroying() && c->isActiveAndEnabled())
            if (auto* h = ComponentAs<H>(c.get())) each(h);
}

// The object itself or its nearest ancestor with a handler of that kind.
template <class H>
GameObject* HandlerFor(GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool any = false;
        ForEachHandlerOn<H>(t->gameObject(), [&](H*) { any = true; });
        if (any) return t->gameObject();
    }
    return nullptr;
}

template <class H, class Call>
void Execute(GameObject* object, const char* event, Call call) {
    // The handlers as they are now: one of them may add or remove components. An object has a
    // few at most, so they are listed on the stack, and on the heap only past that.
    constexpr size_t kOnStack = 8;
    std::array<H*, kOnStack> listed{};
    std::vector<H*> more;
    size_t count = 0;
    ForEachHandlerOn<H>(object, [&](H* h) {
        if (count == kOnStack) more.assign(listed.begin(), listed.end());
        if (count < kOnStack)
            listed[count] = h;
        else
            more.push_back(h);
        ++count;
    });
    H* const* handlers = count > kOnStack ? more.data() : listed.data();
    for (size_t i = 0; i < count; ++i) {
        H* handler = handlers[i];
        auto* component = dynamic_cast<Component*>(handler);
        // An earlier handler of the same event may have switched this one off.
        if (!component || !component->isActiveAndEnabled()) continue;
        Guarded([&] { return component->TypeName() + "." + event + " on " + object->Path(); }, [&] { call(handler); });
    }
}

bool HasDisabledCanvas(const GameObject* object) {
    bool disabled = false;
    object->ForEachComponentOf<Canvas>([&](Canvas* c) { disabled = disabled || !c->enabled(); });
    return disabled;
}

// Whether the walk goes into the object and its subtree at all; `blocks` becomes what its
// groups make of the parent's.
bool Enter(GameObject* object, Vec2 point, bool& blocks) {
    if (object->IsDestroying() || !object->activeSelf() || HasDisabledCanvas(object)) return false;
    object->ForEachComponentOf<CanvasGroup>([&](CanvasGroup* g) {
        if (g->enabled()) blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    });
    if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        RectTransform* rt = object->rectTransform();
        if (rt) {
            Vec3 local = rt->InverseTransformPoint({point.x, point.y, 0});
            if (!rt->rect().Contains({local.x, local.y})) return false;
        }
    }
    return true;
}

Graphic* GraphicHit(GameObject* object, Vec2 point) {
    Graphic* hit = nullptr;
    object->ForEachComponentOf<Graphic>([&](Graphic* graphic) {
        if (!hit && graphic->enabled() && graphic->raycastTarget && graphic->ContainsScreenPoint(point)) hit = graphic;
    });
    return hit;
}

void Collect(GameObject* object, Vec2 point, bool blocks, std::vector<RaycastResult>& out) {
    if (!Enter(object, point, blocks)) return;
    if (blocks)
        if (Graphic* hit = GraphicHit(object, point)) out.push_back({object, hit});
    for (auto* child : object->transform()->children()) Collect(child->gameObject(), point, blocks, out);
}

// The last hit Collect would list, by the same walk backwards: children last to first, each
// subtree before its own root. The HUD's buttons ask this for every finger every frame, and the
// first hit ends the walk.
bool CollectTopmost(GameObject* object, Vec2 point, bool blocks, RaycastResult& out) {
    if (!Enter(object, point, blocks)) return false;
    const auto& children = object->transform()->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (CollectTopmost((*child)->gameObject(), point, blocks, out)) return true;
    if (!blocks) return false;
    Graphic* hit = GraphicHit(object, point);
    if (hit) out = {object, hit};
    return hit != nullptr;
}

// Whether the groups above a root canvas (it may sit under objects of a scene) let pointers
// through to it.
bool GroupsAboveBlock(const Canvas& canvas) {
    Transform* parent = canvas.transform()->parent();
    return !parent || GroupsBlockRaycasts(parent->gameObject());
}

}  // namespace

PointerSystem::PointerSystem(Engine& engine) : engine_(engine) {
    // The events it dispatches come from the input service, which must exist to queue them.
    engine_.Service<Input>();
    RegisterSpriteLoader(engine_.resources());
    inputSystem_ = engine_.AddSystem(FrameSystem::Pointer, [this] { ProcessFrame(); });
    // Room for a few fingers and a deep hierarchy from the start, so the first press of a run
    // (a HUD pedal, a panel's button) finds it as every later press does.
    constexpr int kFingers = 4, kDepth = 32;
    dispatching_.reserve(kDepth);
    hoverChain_.reserve(kDepth), hoverOld_.reserve(kDepth);
    spareStates_.reserve(kFingers * 2);
    for (int i = 0; i < kFingers; ++i) {
        auto node = pointers_.extract(pointers_.try_emplace(-1 - i).first);
        node.mapped().hovered.reserve(kDepth);
        spareStates_.push_back(std::move(node));
    }
}

PointerSystem::~PointerSystem() { engine_.RemoveSystem(inputSystem_); }

std::vector<RaycastResult> PointerSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<RaycastResult> hits;
    RaycastAll(screenPoint, hits);
    return hits;
}

void PointerSystem::RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& hits) const {
    hits.clear();
    RootCanvasesInDrawOrder(engine_, canvases_);
    for (Canvas* canvas : canvases_)
        if (canvas->renderMode != CanvasRenderMode::WorldSpace)
            Collect(canvas->gameObject(), screenPoint, GroupsAboveBlock(*canvas), hits);
    std::reverse(hits.begin(), hits.end());
}

std::optional<RaycastResult> PointerSystem::RaycastTopmost(Vec2 screenPoint) const {
    RootCanvasesInDrawOrder(engine_, canvases_);
    RaycastResult hit;
    for (auto canvas = canvases_.rbegin(); canvas != canvases_.rend(); ++canvas)
        if ((*canvas)->renderMode != CanvasRenderMode::WorldSpace &&
            CollectTopmost((*canvas)->gameObject(), screenPoint, GroupsAboveBlock(**canvas), hit))
            return hit;
    return std::nullopt;
}

void PointerSystem::RaycastTopmost(Vec2 screenPoint, std::vector<RaycastResult>& hits) const {
    hits.clear();
    if (auto hit = RaycastTopmost(screenPoint)) hits.push_back(*hit);
}

GameObject* PointerSystem::TopmostAt(Vec2 screenPoint) const {
    auto hit = RaycastTopmost(screenPoint);
    return hit ? hit->gameObject : nullptr;
}

bool PointerSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && TopmostAt(it->second.position) != nullptr;
}

void PointerSystem::ProcessFrame() {
    auto& input = engine_.Service<Input>();
    // A handler may queue more input; that belongs to the next frame, so walk a copy.
    dispatching_.assign(input.pointerEvents().begin(), input.pointerEvents().end());
    for (auto& event : dispatching_) Dispatch(event);
}

PointerSystem::PointerState& PointerSystem::Track(int pointerId) {
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) return it->second;
    if (spareStates_.empty()) return pointers_[pointerId];
    // A finger put down again takes the state a lifted one left, with the room its lists had.
    auto node = std::move(spareStates_.back());
    spareStates_.pop_back();
    node.key() = pointerId;
    PointerState& state = node.mapped();
    auto hovered = std::move(state.hovered);
    hovered.clear();
    state = PointerState{};
    state.hovered = std::move(hovered);
    return pointers_.insert(std::move(node)).position->second;
}

void PointerSystem::Forget(int pointerId) {
    auto node = pointers_.extract(pointerId);
    if (!node) return;
    PointerState& state = node.mapped();
    state.hovered.clear();
    state.press.Reset(), state.rawPress.Reset(), state.drag.Reset();
    spareStates_.push_back(std::move(node));
}

PointerEventData PointerSystem::MakeEventData(int pointerId, const PointerState& state, Vec2 delta,
                                              GameObject* current) const {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = state.position;
    data.delta = delta;
    data.pressPosition = state.pressPosition;
    data.pointerCurrentRaycast = current;
    data.pointerEnter = state.hovered.empty() ? nullptr : state.hovered.front().Get();
    data.pointerPress = state.press.Get();
    data.rawPointerPress = state.rawPress.Get();
    data.dragging = state.dragging;
    return data;
}

void PointerSystem::UpdateHover(int pointerId, PointerState& state, GameObject* target) {
    // The lists borrow buffers kept between calls (a handler that dispatches again meanwhile
    // finds them taken and makes its own).
    std::vector<GameObject*> chain, old;
    chain.swap(hoverChain_);
    old.swap(hoverOld_);
    chain.clear();
    old.clear();
    for (Transform* t = target ? target->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject());
    for (auto& ref : state.hovered)
        if (auto* g = ref.Get()) old.push_back(g);
    auto contains = [](const std::vector<GameObject*>& v, GameObject* g) { return std::find(v.begin(), v.end(), g) != v.end(); };

    state.hovered.assign(chain.begin(), chain.end());
    PointerEventData data = MakeEventData(pointerId, state, {}, target);
    for (GameObject* g : old)
        if (!contains(chain, g))
            Execute<IPointerExitHandler>(g, "OnPointerExit", [&](IPointerExitHandler* h) { h->OnPointerExit(data); });
    for (GameObject* g : chain)
        if (!contains(old, g))
            Execute<IPointerEnterHandler>(g, "OnPointerEnter", [&](IPointerEnterHandler* h) { h->OnPointerEnter(data); });
    chain.swap(hoverChain_);
    old.swap(hoverOld_);
}

void PointerSystem::Dispatch(const PointerEvent& event) {
    const int id = event.pointerId;
    const bool isMouse = id == kMousePointerId;
    bool known = pointers_.contains(id);
    PointerState& state = Track(id);
    Vec2 delta = known ? event.position - state.position : Vec2{};
    state.position = event.position;
    GameObject* hit = TopmostAt(event.position);

    auto release = [&](GameObject* over, bool mayClick) {
        GameObject* press = state.press.Get();
        PointerEventData data = MakeEventData(id, state, delta, over);
        if (press) Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
        if (mayClick && press && state.eligibleForClick && HandlerFor<IPointerClickHandler>(over) == press)
            Execute<IPointerClickHandler>(press, "OnPointerClick",
                                          [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
        state.down = state.dragging = state.eligibleForClick = false;
        state.press.Reset();
        state.rawPress.Reset();
        state.drag.Reset();
    };

    switch (event.type) {
        case PointerEventType::Move: {
            // A finger that is not on the glass is over nothing.
            if (!isMouse && !state.down) {
                Forget(id);
                return;
            }
            UpdateHover(id, state, hit);
            if (!state.down) return;
            if (!state.dragging && (state.position - state.pressPosition).Length() >= dragThreshold) {
                state.dragging = true;
                state.eligibleForClick = false;
            }
            if (state.dragging) {
                PointerEventData data = MakeEventData(id, state, delta, hit);
                if (auto* drag = state.drag.Get())
                    Execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler* h) { h->OnDrag(data); });
            }
            return;
        }
        case PointerEventType::Down: {
            // A down without the up of the previous one (a lost event): let go of the old press
            // first so no button stays held.
            if (state.down) release(hit, false);
            UpdateHover(id, state, hit);
            state.down = true;
            state.dragging = false;
            state.eligibleForClick = true;
            state.pressPosition = event.position;
            state.rawPress = hit;
            GameObject* target = HandlerFor<IPointerDownHandler>(hit);
            state.press = target ? target : HandlerFor<IPointerClickHandler>(hit);
            state.drag = HandlerFor<IDragHandler>(hit);
            if (target) {
                PointerEventData data = MakeEventData(id, state, delta, hit);
                Execute<IPointerDownHandler>(target, "OnPointerDown",
                                             [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
            }
            return;
        }
        case PointerEventType::Up: {
            if (!state.down) {
                if (!isMouse) Forget(id);
                return;
            }
            UpdateHover(id, state, hit);
            release(hit, true);
            // A lifted finger leaves whatever it was over; the mouse stays where it is.
            if (!isMouse) {
                UpdateHover(id, state, nullptr);
                Forget(id);
            }
            return;
        }
    }
}

Vec2 ScreenCenterOf(RectTransform* rect) {
    if (!rect) return {};
    if (auto* canvas = rect->gameObject()->GetComponentInParent<Canvas>()) canvas->rootCanvas()->FitToScreen();
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

GameObject* TopmostAt(Vec2 screenPoint) {
    auto& engine = Engine::Current();
    RefitCanvasesIfChanged(engine);
    return engine.Service<PointerSystem>().TopmostAt(screenPoint);
}

}  // namespace engine

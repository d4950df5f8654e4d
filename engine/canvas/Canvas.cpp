#include "engine/canvas/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"

namespace engine {

SIREN_COMPONENT(Canvas, NoBase) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas::~Canvas() = default;

// A canvas on screen means pointers must reach it and the screen must lay it out.
void Canvas::Awake() {
    engine().Service<PointerSystem>();
    engine().Service<CanvasLayout>();
}

void Canvas::OnEnable() { engine().Service<CanvasLayout>().MarkChanged(); }

void Canvas::OnDisable() {
    if (auto* layout = engine().FindService<CanvasLayout>()) layout->MarkChanged();
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->scaleFactor() : 1.0f;
}

void Canvas::FitToScreen() {
    if (renderMode == CanvasRenderMode::WorldSpace || !isRootCanvas()) return;
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt) return;
    Vec2 screen = engine().Service<Screen>().size();
    float scale = scaleFactor();
    rt->anchorMax = rt->anchorMin;
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = screen / scale;
    rt->SetRotation({});
    Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    rt->SetLocalScale({div(scale, parentScale.x), div(scale, parentScale.y), div(scale, parentScale.z)});
    rt->SetPosition({screen.x / 2, screen.y / 2, 0});
}

namespace {

// Depth first, stopping at the first canvas of each branch: nested canvases draw with their root.
void CollectRootCanvases(GameObject* object, std::vector<Canvas*>& found) {
    if (object->IsDestroying() || !object->activeSelf()) return;
    Canvas* first = nullptr;
    bool allEnabled = true;
    for (const auto& component : object->components()) {
        auto* canvas = ComponentAs<Canvas>(component.get());
        if (!canvas || canvas->IsDestroying()) continue;
        if (!first) first = canvas;
        allEnabled = allEnabled && canvas->enabled();
    }
    if (first) {
        // A switched-off canvas hides everything below it, nested canvases included.
        if (allEnabled) found.push_back(first);
        return;
    }
    for (auto* child : object->transform()->children()) CollectRootCanvases(child->gameObject(), found);
}

// The root canvases in hierarchy order as the last walk found them. Hit tests ask for them
// several times a frame (every HUD button checks each finger) and the walk goes through the whole
// level; the list is walked again only when the shape of the scenes changed.
struct RootCanvasCache {
    explicit RootCanvasCache(Engine&) {}
    std::uint64_t generation = 0;
    bool valid = false;
    std::vector<Canvas*> inHierarchyOrder;
};

}  // namespace

void RootCanvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& found) {
    auto& cache = engine.Service<RootCanvasCache>();
    if (!cache.valid || cache.generation != engine.hierarchyGeneration()) {
        cache.inHierarchyOrder.clear();
        for (auto* root : engine.roots()) CollectRootCanvases(root, cache.inHierarchyOrder);
        cache.generation = engine.hierarchyGeneration();
        cache.valid = true;
    }
    // Sorted on every call: a canvas's sorting order is a plain field that may change any time.
    found.assign(cache.inHierarchyOrder.begin(), cache.inHierarchyOrder.end());
    // Insertion sort: stable, in place and without the buffer std::stable_sort asks for; there
    // are a handful of root canvases.
    for (std::size_t i = 1; i < found.size(); ++i)
        for (std::size_t j = i; j > 0 && found[j]->sortingOrder < found[j - 1]->sortingOrder; --j)
            std::swap(found[j], found[j - 1]);
}

std::vector<Canvas*> RootCanvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> found;
    RootCanvasesInDrawOrder(engine, found);
    return found;
}

void FitCanvases(Engine& engine) {
    if (auto* layout = engine.FindService<CanvasLayout>()) {
        layout->FitAll();
        return;
    }
    thread_local std::vector<Canvas*> canvases;
    RootCanvasesInDrawOrder(engine, canvases);
    for (auto* canvas : canvases) canvas->FitToScreen();
}

void RefitCanvasesIfChanged(Engine& engine) {
    if (auto* layout = engine.FindService<CanvasLayout>()) layout->FitIfChanged();
}

CanvasLayout::CanvasLayout(Engine& engine) : engine_(engine) {
    layoutSystem_ = engine_.AddSystem(FrameSystem::CanvasLayout, [this] { FitAll(); });
    relayoutSystem_ = engine_.AddSystem(FrameSystem::CanvasRelayout, [this] { FitIfChanged(); });
}

CanvasLayout::~CanvasLayout() {
    engine_.RemoveSystem(layoutSystem_);
    engine_.RemoveSystem(relayoutSystem_);
}

void CanvasLayout::FitAll() {
    // Cleared first: a canvas that a fit brings to life marks the layout again.
    changed_ = false;
    fittedScreen_ = engine_.Service<Screen>().size();
    RootCanvasesInDrawOrder(engine_, canvases_);
    for (auto* canvas : canvases_) canvas->FitToScreen();
}

void CanvasLayout::FitIfChanged() {
    if (changed_ || engine_.Service<Screen>().size() != fittedScreen_) FitAll();
}

}  // namespace engine

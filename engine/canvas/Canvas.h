#pragma once
#include <vector>

#include "engine/canvas/EnumField.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
SIREN_ENUM_FIELD(CanvasRenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");

// The root of a UI tree. A root canvas in screen space is fitted to the screen every frame: its
// rectangle becomes screen size / scale factor canvas units and its transform is placed so that
// world coordinates below it are screen pixels (origin lower-left, y up). Canvases are drawn and
// hit-tested in ascending `sortingOrder`, hierarchy order among equals; a disabled canvas is
// neither drawn nor hit. Screen-space camera canvases are treated as overlays; world-space ones
// are drawn where they stand and take no pointer hits.
class Canvas : public Component {
public:
    ~Canvas() override;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // From the CanvasScaler on this object; 1 without one.
    float scaleFactor() const;
    // Places a screen-space root canvas over the screen (does nothing for others).
    void FitToScreen();
};

// Every active, enabled root canvas in draw order (the last one is on top).
std::vector<Canvas*> RootCanvasesInDrawOrder(Engine& engine);
// The same into `found` (emptied first), for per-frame callers that keep their list.
void RootCanvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& found);
// Fits every screen-space root canvas to the current screen.
void FitCanvases(Engine& engine);
// Fits them again only when a canvas came or went or the screen changed size since the last fit:
// what a renderer or a hit test between frames calls to be sure the layout is current.
void RefitCanvasesIfChanged(Engine& engine);

// Canvases are laid out once per frame before input (FrameSystem::CanvasLayout) and again after
// LateUpdate only when something changed (FrameSystem::CanvasRelayout).
class CanvasLayout {
public:
    explicit CanvasLayout(Engine& engine);
    ~CanvasLayout();
    CanvasLayout(const CanvasLayout&) = delete;
    CanvasLayout& operator=(const CanvasLayout&) = delete;

    void FitAll();
    void FitIfChanged();
    void MarkChanged() { changed_ = true; }

private:
    Engine& engine_;
    bool changed_ = true;
    Vec2 fittedScreen_{};
    std::vector<Canvas*> canvases_;  // kept between frames so a layout need not allocate
    int layoutSystem_ = 0;
    int relayoutSystem_ = 0;
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/canvas/EnumField.h"
#include "engine/core/Component.h"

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
// Fits every screen-space root canvas to the current screen. The pointer system does this before
// it dispatches and again after LateUpdate; a renderer that draws in a LateUpdate system may call
// it first to be sure the layout is current.
void FitCanvases(Engine& engine);

}  // namespace engine

#pragma once
#include "engine/canvas/EnumField.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
SIREN_ENUM_FIELD(CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");

// How many screen pixels one canvas unit takes. Layouts are made for `referenceResolution`;
// on other screens the canvas scales with the width (match 0), the height (match 1) or a
// logarithmic blend of both, so a panel keeps its proportions whichever way the screen differs.
class CanvasScaler : public Component {
public:
    ~CanvasScaler() override;

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;  // 0..1
    float constantScaleFactor = 1;  // ConstantPixelSize only

    // For the engine's current screen.
    float scaleFactor() const;
    float ScaleFactorFor(Vec2 screen) const;
    // 2^lerp(log2(screen.x / reference.x), log2(screen.y / reference.y), match), match clamped to
    // 0..1; 1 when any size is not positive.
    static float ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match);
};

}  // namespace engine

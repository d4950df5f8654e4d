/*
 * Works out how many pixels a canvas unit takes, either a constant or a blend of the screen's
 * width and height ratios to the reference.
 */
#include "engine/canvas/CanvasScaler.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"

namespace engine {

SIREN_COMPONENT(CanvasScaler, NoBase) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Field("constantScaleFactor", &CanvasScaler::constantScaleFactor);
}

CanvasScaler::~CanvasScaler() = default;

float CanvasScaler::ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Blending logarithms lets opposite ratios cancel: at match 0.5, twice the reference width and
    // half its height give 1 and -1, which blend to 0 and a scale of 1.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(match)));
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    // Canvas::FitToScreen divides by the scale, so a constant of zero or less becomes 1.
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    return ScaleWithScreenSize(screen, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::scaleFactor() const { return ScaleFactorFor(engine().Service<Screen>().size()); }

}  // namespace engine

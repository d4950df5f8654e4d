#include "engine/canvas/Graphic.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Graphic, NoBase) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject()->rectTransform(); }

Color Graphic::RenderColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * EffectiveAlpha(gameObject())};
}

bool Graphic::ContainsScreenPoint(Vec2 point) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    // Shrunk to nothing on screen (a button still waiting to pop in): it covers no point. The
    // inverse transform would otherwise map every point onto its pivot.
    const Vec3 scale = rt->lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    Vec3 local = rt->InverseTransformPoint({point.x, point.y, 0});
    return rt->rect().Contains({local.x, local.y});
}

Graphic::~Graphic() = default;

}  // namespace engine

/*
 * Registers the picture element's template fields and keeps the sprite's path and loaded object in
 * step when code swaps the picture.
 */
#include "engine/canvas/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine::ui {

SIREN_COMPONENT(Image, Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillAmount", &Image::fillAmount);
}

void Image::SetSprite(std::shared_ptr<Sprite> value) {
    // The path is read first because the move below leaves value null.
    sprite.path = value ? value->path : std::string();
    sprite.value = std::move(value);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite.value) return;
    // With the anchors together, sizeDelta is the rectangle's whole size, not an addition to the
    // anchored span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite.value->size();
}

Image::~Image() = default;

}  // namespace engine::ui

/*
 * Publishes the camera's fields by name, chooses the main camera and turns screen points into
 * world rays. The ray is built in camera space from the field of view and the screen's aspect,
 * then turned by the transform's rotation.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"

namespace engine {

SIREN_COMPONENT(Camera, NoBase) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("fogColor", &Camera::fogColor);
    t.Field("fogStart", &Camera::fogStart);
    t.Field("fogEnd", &Camera::fogEnd);
}

Camera* Camera::Main() {
    Camera *first = nullptr, *tagged = nullptr;
    ForEachObjectOfType<Camera>([&](Camera* camera) {
        if (!first) first = camera;
        if (!tagged && camera->gameObject()->CompareTag("MainCamera")) tagged = camera;
    });
    return tagged ? tagged : first;
}

Ray Camera::ScreenPointToRay(Vec2 screenPosition) const {
    auto& screen = engine().Service<Screen>();
    // At least 1, so a screen without a size cannot cause a division by zero.
    float width = static_cast<float>(std::max(screen.width(), 1));
    float height = static_cast<float>(std::max(screen.height(), 1));
    float halfHeight = std::tan(fieldOfView * kDegToRad * 0.5f);
    // A point on the plane one unit ahead. With 60 degrees on 1280x720, halfHeight is about 0.577,
    // so the upper right corner gives (1.026, 0.577, 1) and the centre (0, 0, 1).
    Vec3 local{(screenPosition.x / width * 2 - 1) * halfHeight * (width / height),
               (screenPosition.y / height * 2 - 1) * halfHeight, 1};
    Transform* t = transform();
    return {t->position(), (t->rotation() * local).Normalized()};
}

}  // namespace engine

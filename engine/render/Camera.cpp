#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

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
    auto cameras = FindObjectsOfType<Camera>();
    for (auto* camera : cameras)
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace engine

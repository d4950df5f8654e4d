#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray;  // engine/physics/Physics.h

// A perspective camera looking along its transform's forward (+z). Fog is linear in distance
// from the camera and off when fogEnd is not beyond fogStart.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.55f, 0.74f, 0.92f, 1};
    Color fogColor{0.55f, 0.74f, 0.92f, 1};
    float fogStart = 60;
    float fogEnd = 260;

    // The first active camera tagged "MainCamera", else the first active camera; nullptr when
    // there is none.
    static Camera* Main();

    // The ray from the camera through a point of the screen (pixels, origin lower-left), as the
    // renderer projects it; the direction is unit length.
    Ray ScreenPointToRay(Vec2 screenPosition) const;
};

}  // namespace engine

/*
 * Rebuilds the arrow's rotation from its parent's heading and the main camera's direction, both
 * flattened to the ground. It runs in LateUpdate, after the frame's Update calls have turned the
 * guide.
 */
#include "game/level/GuideArrowFacing.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace game {

SIREN_COMPONENT(GuideArrowFacing, engine::NoBase) { t.Field("tilt", &GuideArrowFacing::tilt); }

void GuideArrowFacing::LateUpdate() {
    using engine::Vec3;
    engine::Transform* guide = transform()->parent();
    engine::Camera* camera = engine::Camera::Main();
    if (!guide || !camera) return;
    auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}.Normalized(); };
    Vec3 heading = flat(guide->forward());
    Vec3 ahead = flat(camera->transform()->forward());
    // A normalized direction has length 1, so 0.5 separates a usable one from a vertical one that
    // flattened to nothing; the arrow then keeps its last rotation.
    if (heading.Length() < 0.5f || ahead.Length() < 0.5f) return;
    Vec3 up = Vec3::Up();
    Vec3 right = Vec3::Cross(up, ahead);
    float t = tilt * engine::kDegToRad;
    // The camera's ground directions, with "ahead" raised towards the camera.
    Vec3 raised = ahead * std::cos(t) + up * std::sin(t);
    // Perpendicular to raised. At tilt 50, raised is about 0.64 ahead and 0.77 up, and face is
    // 0.64 up and 0.77 back towards the camera.
    Vec3 face = up * std::cos(t) - ahead * std::sin(t);
    // The heading is split into its sideways and forward parts and rebuilt in the tipped plane:
    // straight ahead gives raised, directly behind gives its opposite, and sideways stays level.
    Vec3 pointing = right * Vec3::Dot(heading, right) + raised * Vec3::Dot(heading, ahead);
    transform()->LookAt(transform()->position() + pointing, face);
}

}  // namespace game

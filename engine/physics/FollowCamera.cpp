/*
 * Places the camera behind and above its target after the frame's updates. The first placement
 * jumps there, later ones ease, and all of them look at the target.
 */
#include "engine/physics/FollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(FollowCamera, NoBase) {
    t.Field("target", &FollowCamera::target);
    t.Field("distance", &FollowCamera::distance);
    t.Field("height", &FollowCamera::height);
    t.Field("lookHeight", &FollowCamera::lookHeight);
    t.Field("smoothing", &FollowCamera::smoothing);
}

Vec3 FollowCamera::DesiredPosition() {
    Vec3 forward = target->forward();
    // Dropping y keeps the distance level when the target pitches.
    Vec3 flat{forward.x, 0, forward.z};
    // Pointing straight up or down (a vehicle on its nose) keeps the last heading.
    if (flat.Length() > 1e-3f) heading_ = flat.Normalized();
    return target->position() - heading_ * distance + Vec3::Up() * height;
}

void FollowCamera::Snap() {
    if (!target) return;
    transform()->SetPosition(DesiredPosition());
    transform()->LookAt(target->position() + Vec3::Up() * lookHeight);
    placed_ = true;
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    // Without a first jump the camera would glide in from wherever it was placed.
    if (!placed_ || smoothing <= 0) {
        Snap();
        return;
    }
    // Exponential easing closes the same share of the gap per second at any frame rate: smoothing
    // 5 over 0.1 s gives about 0.39.
    float t = 1 - std::exp(-smoothing * engine().time().deltaTime);
    transform()->SetPosition(Vec3::Lerp(transform()->position(), DesiredPosition(), t));
    transform()->LookAt(target->position() + Vec3::Up() * lookHeight);
}

}  // namespace engine

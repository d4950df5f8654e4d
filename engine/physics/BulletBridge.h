#pragma once
// Engine-side only: conversions between engine math and Bullet, and what a Bullet object tells us
// about the component behind it. Never included from a public header, so the game sees no Bullet.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.Normalized(); }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// Which kind of component a Bullet object stands for (its user index; the user pointer is the
// component itself).
enum BulletOwner : int { kOwnerNone = -1, kOwnerCollider = 1, kOwnerBody = 2 };

struct BulletOwnerInfo {
    Collider* collider = nullptr;  // an object of its own: static collider, trigger, mover
    Rigidbody* body = nullptr;     // a rigidbody's compound
};

inline BulletOwnerInfo OwnerOf(const btCollisionObject* object) {
    if (!object) return {};
    switch (object->getUserIndex()) {
        case kOwnerCollider: return {static_cast<Collider*>(object->getUserPointer()), nullptr};
        case kOwnerBody: return {nullptr, static_cast<Rigidbody*>(object->getUserPointer())};
        default: return {};
    }
}

}  // namespace engine

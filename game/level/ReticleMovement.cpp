#include "game/level/ReticleMovement.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

SIREN_COMPONENT(ReticleMovement, engine::NoBase) {}

void ReticleMovement::Update() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Ray ray = camera->ScreenPointToRay(engine().Service<engine::Input>().mousePosition());
    // The name, not the tag: the field under the road is what the marker walks on.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
        if (hit.gameObject()->name() == "ground")
            transform()->SetPosition({hit.point.x, kHeight, hit.point.z});
    }
}

}  // namespace game

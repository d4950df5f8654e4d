#pragma once
// Decoration: keeps the object facing the camera object, world up as up.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class BillboardMoon : public engine::Component {
public:
    engine::Ref<engine::GameObject> cam;

    void Update() override;
};

}  // namespace game

#pragma once
// The guide arrow: points at the rescue site of the level being played until the injured are
// picked up; from then on the vehicle's collisionscript points it at the destination.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class NewBehaviourScript : public engine::Component {
public:
    // Entry i: the rescue site of level i + 1.
    std::vector<engine::Ref<engine::GameObject>> target;

    void Update() override;
};

}  // namespace game

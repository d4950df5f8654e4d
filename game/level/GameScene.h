#pragma once
// Entry of the level scene: the heads-up panel from the first frame, and one second into the run
// the host's operate moment of a level.
#include "engine/core/Component.h"

namespace game {

class GameScene : public engine::Component {
public:
    void Awake() override;
    void Start() override;
};

}  // namespace game

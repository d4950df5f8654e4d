#pragma once
// Entry of the start scene: normal speed, the background music, the start panel.
#include "engine/core/Component.h"

namespace game {

class StartScene : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

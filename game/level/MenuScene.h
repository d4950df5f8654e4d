#pragma once
// Entry of the menu scene: normal speed, the main menu, and half a second later the first of the
// host's operate moments.
#include "engine/core/Component.h"

namespace game {

class MenuScene : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

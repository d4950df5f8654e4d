#pragma once
// Entry of the loading scene back to the menu: the same loading screen, then the menu scene.
#include "engine/core/Component.h"

namespace game {

class LoadHomeScene : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

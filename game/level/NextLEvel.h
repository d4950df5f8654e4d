#pragma once
// Legacy loader: as soon as its scene starts, loads the scene at build position 1 in the
// background.
#include "engine/core/Component.h"

namespace game {

class NextLEvel : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

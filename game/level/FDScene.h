#pragma once
// Starter of the random-props event copy: opens its panel once the copy is live.
#include "engine/core/Component.h"

namespace game {

class FDScene : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

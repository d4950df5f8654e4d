#pragma once
// Starter of the lucky-bag-rain event copy: opens its panel once the copy is live.
#include "engine/core/Component.h"

namespace game {

class FDYScene : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

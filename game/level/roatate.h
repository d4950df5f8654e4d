#pragma once
// Decoration: turns the object one degree about its own up axis every frame (so faster at higher
// frame rates, as the old layouts were tuned for).
#include "engine/core/Component.h"

namespace game {

class roatate : public engine::Component {
public:
    void Update() override;
};

}  // namespace game

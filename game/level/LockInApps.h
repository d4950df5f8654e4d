#pragma once
// First run of the legacy level flow: writes its lock flags (level 1 open, 2 to 15 locked) once,
// unless the marker says they were written. Nothing writes them back later.
#include "engine/core/Component.h"

namespace game {

class LockInApps : public engine::Component {
public:
    void Start() override;
};

}  // namespace game

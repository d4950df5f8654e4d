#pragma once
// Decoration: the flat picture on this object blinks, a tenth of a second shown and a tenth
// hidden, for as long as the object lives.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace game {

class BlinkEffect : public engine::Component {
public:
    void Start() override;

private:
    engine::Coroutine Blink();
};

}  // namespace game

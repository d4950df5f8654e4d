#pragma once
// A fire that keeps growing by itself: every frame each of its helpers grows the quantities it
// varies, towards their maxima. Water weakens it through Weaken (see Sprinkler).
#include <vector>

#include "engine/core/Component.h"
#include "game/level/ParticleHelper.h"

namespace game {

class Fire : public engine::Component {
public:
    // Stepped in this order.
    std::vector<ParticleHelper> particles;

    void Update() override;
    // One weakening step over every helper, in list order.
    void Weaken();
};

}  // namespace game

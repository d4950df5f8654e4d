#pragma once
// Decoration: swings the object's world x angle to 70 degrees and back, endlessly, with a leg
// time drawn once between 1 and 13 seconds, so neighbouring swingers drift apart.
#include "engine/core/Component.h"

namespace game {

class Rotatloop : public engine::Component {
public:
    Rotatloop() = default;
    void Start() override;

protected:
    Rotatloop(float angle, float shortestLeg, float longestLeg)
        : angle_(angle), shortestLeg_(shortestLeg), longestLeg_(longestLeg) {}

private:
    float angle_ = 70;
    float shortestLeg_ = 1;
    float longestLeg_ = 13;
};

}  // namespace game

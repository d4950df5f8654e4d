#pragma once
// The light bar of a rescue vehicle: its red and its blue lamp take turns while the level runs.
// The lamps are the model's "LightBarRed" and "LightBarBlue" nodes; the flashing follows game
// time, so a paused level holds its lamps where they are.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class BeaconFlash : public engine::Component {
public:
    float period = 0.5f;  // seconds for red and blue once each

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> red_, blue_;
};

}  // namespace game

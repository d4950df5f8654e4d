#pragma once
// The rescue on the player's vehicle: counts the zones it drives into, two at the rescue site and
// two at the destination (one "collide1" and one "collide2" each, in either order), hides the
// site and shows the destination once the injured are aboard, and ends the run with the win panel
// on delivery or the lost panel when the vehicle drops into a "ground" zone.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace game {

class collisionscript : public engine::Component, public engine::ITriggerHandler {
public:
    // The object that carries the guide's NewBehaviourScript.
    static constexpr const char* kGuideName = "GuideArrow";
    static constexpr const char* kPickupSound = "Sounds/Pickup";
    static constexpr const char* kDeliverySound = "Sounds/Delivery";

    bool onetime = true;   // "collide1" may still count in this stage
    bool onetime1 = true;  // "collide2" may still count in this stage
    bool endtime1 = true;  // the win is still to come
    std::int32_t cont = 0;
    bool oncetimea = true;  // the switch to the delivery stage is still to be done
    // Empty in a vehicle template (one vehicle serves every level): then the active level's
    // "finaldestination" is taken when the vehicle starts.
    engine::Ref<engine::GameObject> finaldestination;
    engine::Ref<engine::GameObject> parentl;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Update() override;

    void end();

private:
    engine::GameObject* ActiveLevelDestination() const;
};

}  // namespace game

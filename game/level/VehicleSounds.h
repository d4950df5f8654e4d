#pragma once
// The player's vehicle as the player hears it: the engine (an idle loop and a loop under load,
// bent by the revolutions and blended by the throttle, so a change of gear is heard as a drop and
// a breath), the two-tone siren while the run is on, the tyres when they slide, and a thump for
// every knock, as loud as the knock was hard. Everything plays at the stored effects volume
// under the listener volume, so the settings switch silences it with the rest; a pause holds it.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine {
class VehicleController;
}

namespace game {

class VehicleSounds : public engine::Component, public engine::ICollisionHandler {
public:
    static constexpr const char* kEngineIdle = "Sounds/EngineIdle";
    static constexpr const char* kEngineLoad = "Sounds/EngineLoad";
    static constexpr const char* kSiren = "Sounds/Siren";
    static constexpr const char* kScreech = "Sounds/Screech";
    static constexpr const char* kThump = "Sounds/Thump";

    // The engine loops were made at this many revolutions; the pitch is revolutions over it,
    // squeezed so idle and redline stay in a believable range.
    static float EnginePitch(float rpm, float idleRpm, float redlineRpm);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(engine::Collision& collision) override;

private:
    engine::AudioSource* Loop(const char* clip);
    void Hold(bool paused);

    engine::Ref<engine::VehicleController> vehicle_;
    engine::Ref<engine::AudioSource> idle_, load_, siren_, tyres_, knocks_;
    float throttle_ = 0;   // smoothed, so a gear change breathes instead of clicking
    float started_ = 0;    // 0..1 fade-in after the engine start
    float sirenLevel_ = 0;
    float sinceKnock_ = 1;
    bool held_ = false;
};

}  // namespace game

#include "game/level/VehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "game/level/ResultPanels.h"
#include "game/progress/BrawnManager.h"

namespace game {

SIREN_COMPONENT(VehicleSounds, engine::NoBase) {}

namespace {

// Levels under the effects volume: the engine sits under the music's melody, the siren under the
// engine, so neither tires the ear over a two-minute level.
constexpr float kEngineLevel = 0.55f;
constexpr float kSirenLevel = 0.22f;
constexpr float kTyreLevel = 0.45f;
constexpr float kKnockBelow = 1.5f;   // m/s into the other collider: softer touches are silent
constexpr float kKnockFull = 12.0f;   // m/s for a full-strength thump
constexpr float kKnockGap = 0.15f;    // s between thumps, so a scrape is not a drum roll

float Approach(float value, float target, float rate, float dt) {
    return value + std::clamp(target - value, -rate * dt, rate * dt);
}

}  // namespace

float VehicleSounds::EnginePitch(float rpm, float idleRpm, float redlineRpm) {
    float share = std::clamp((rpm - idleRpm) / std::max(redlineRpm - idleRpm, 1.0f), 0.0f, 1.0f);
    return 0.6f + 1.6f * share;
}

void VehicleSounds::Awake() {
    vehicle_ = GetComponent<engine::VehicleController>();
    idle_ = Loop(kEngineIdle);
    load_ = Loop(kEngineLoad);
    siren_ = Loop(kSiren);
    tyres_ = Loop(kScreech);
    knocks_ = gameObject()->AddComponent<engine::AudioSource>();
    knocks_->playOnAwake = false;
}

engine::AudioSource* VehicleSounds::Loop(const char* clip) {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->volume = 0;
    source->SetClip(clip);
    return source;
}

void VehicleSounds::Update() {
    auto* vehicle = vehicle_.Get();
    if (!vehicle) return;
    // The time scale is 0 while the pause panel is up; sounds run on real time, so hold them.
    bool paused = engine().time().timeScale == 0;
    Hold(paused);
    if (paused) return;
    const float dt = engine().time().unscaledDeltaTime;
    const float effects = BrawnManager::Instance().SoundValue();
    sinceKnock_ += dt;

    if (!vehicle->engineRunning()) return;
    for (auto* loop : {idle_.Get(), load_.Get(), siren_.Get(), tyres_.Get()})
        if (loop && !loop->isPlaying()) loop->Play();

    started_ = Approach(started_, 1, 2.0f, dt);
    throttle_ = Approach(throttle_, std::max(vehicle->appliedThrottle(), 0.0f), 8.0f, dt);
    float pitch = EnginePitch(vehicle->engineRpm(), vehicle->idleRpm, vehicle->redlineRpm);
    float engineVolume = effects * kEngineLevel * started_ * (0.7f + 0.3f * throttle_);
    idle_->pitch = load_->pitch = pitch;
    idle_->volume = engineVolume * (1 - 0.75f * throttle_);
    load_->volume = engineVolume * throttle_;

    // The siren sounds while the rescue is on and goes quiet once a result is up.
    sirenLevel_ = Approach(sirenLevel_, ResultPanels::AnyUp() ? 0.0f : 1.0f, 2.0f, dt);
    siren_->volume = effects * kSirenLevel * sirenLevel_;

    // Sliding: what the tyres report, or the body moving sideways faster than a slow drift.
    float slip = vehicle->wheelSlip();
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        float sideways = std::fabs(engine::Vec3::Dot(body->velocity(), transform()->right()));
        slip = std::max(slip, std::clamp((sideways - 2.0f) / 5.0f, 0.0f, 1.0f));
    }
    float moving = std::clamp(vehicle->speedKmh() / 15.0f, 0.0f, 1.0f);
    float screech = std::clamp((slip - 0.15f) / 0.5f, 0.0f, 1.0f) * moving;
    tyres_->volume = Approach(tyres_->volume, effects * kTyreLevel * screech, 6.0f, dt);
    tyres_->pitch = 0.9f + 0.25f * slip;
    knocks_->volume = effects;
}

void VehicleSounds::Hold(bool paused) {
    if (paused == held_) return;
    held_ = paused;
    for (auto* source : {idle_.Get(), load_.Get(), siren_.Get(), tyres_.Get(), knocks_.Get()}) {
        if (!source) continue;
        if (paused)
            source->Pause();
        else
            source->UnPause();
    }
}

void VehicleSounds::OnDisable() { held_ = false; }

void VehicleSounds::OnCollisionEnter(engine::Collision& collision) {
    auto* knocks = knocks_.Get();
    if (!knocks || sinceKnock_ < kKnockGap) return;
    float impact = collision.relativeVelocity.Length();
    if (!collision.contacts.empty())
        impact = std::fabs(engine::Vec3::Dot(collision.relativeVelocity, collision.contacts.front().normal));
    if (impact < kKnockBelow) return;
    sinceKnock_ = 0;
    knocks->volume = BrawnManager::Instance().SoundValue();
    knocks->PlayOneShot(engine::LoadClip(kThump), std::clamp(impact / kKnockFull, 0.15f, 1.0f));
}

}  // namespace game

#pragma once
// A particle emitter: spawns particles at `emissionRate` per second of game time while playing and
// moves them under gravity until their lifetime ends. Particles live in world space, so moving the
// emitter leaves the ones already in flight where they are.
//
// With `collides` set, a particle that would pass through a solid collider this frame stops there
// and dies, and the emitter records a collision event with the contact point. After every emitter
// of the frame has moved (FramePhase::Update), each component on the emitter's object that
// implements IParticleCollisionHandler hears once per other object that particles touched in that
// frame; during that call `collisionEvents()` holds every event of the emitter's frame, whichever
// object it was on. Trigger zones are not hit.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    Color color;  // the start colour at the moment it was emitted
    // Size at this point of its life, between the emitter's start and end size.
    float size = 0.1f;
};

struct ParticleCollisionEvent {
    Vec3 intersection;  // where the particle met the collider
    Vec3 normal;        // of the collider's surface there
    Vec3 velocity;      // of the particle as it hit
    Ref<GameObject> other;
};

class IParticleCollisionHandler {
public:
    virtual ~IParticleCollisionHandler() = default;
    virtual void OnParticleCollision(GameObject* other) = 0;
};

class ParticleEmitter : public Component {
public:
    Color startColor = Color::White();
    float emissionRate = 10;  // particles per second
    float startSpeed = 5;     // along the emitter's forward, spread over the cone
    float startLifetime = 1;  // seconds
    float startSize = 0.1f;
    float endSize = 0.1f;
    float spreadAngle = 10;     // degrees, half-angle of the cone around forward
    float shapeRadius = 0;      // particles start anywhere within this ball around the emitter
    float gravityModifier = 0;  // times the physics gravity; negative rises
    int maxParticles = 500;
    bool playOnAwake = true;
    bool collides = false;

    void Play();
    // Ends emission at once; particles in flight live out their lifetime.
    void Stop();
    bool isPlaying() const { return playing_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The collision events of the latest frame.
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return events_; }
    // Copies them into `out` (resized to fit) and returns how many there are.
    int GetCollisionEvents(std::vector<ParticleCollisionEvent>& out) const;

    // One frame of `seconds` game time: age, emit, move, collide. The particle service calls
    // this for every live emitter; tests may call it directly.
    void Simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit();
    Vec3 RandomDirection();
    float Random01();

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;
    float emissionDebt_ = 0;
    bool playing_ = false;
    // Its own generator: the look of the spray must not shift the game's seeded random sequence.
    std::mt19937 random_{20261223u};
};

}  // namespace engine

/*
 * Simulates a spray of particles in world space. While enabled, the emitter is registered with the
 * particle service, which steps it through Simulate; Play and Stop only switch emission. A step
 * ages and removes old particles, emits new ones, then moves them all, testing each path against
 * the physics world when collisions are on. Hits end the particle and are kept in events_ until
 * the next step or until the emitter is disabled.
 */
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleService.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

SIREN_COMPONENT(ParticleEmitter, NoBase) {
    t.Field("startColor", &ParticleEmitter::startColor);
    t.Field("emissionRate", &ParticleEmitter::emissionRate);
    t.Field("startSpeed", &ParticleEmitter::startSpeed);
    t.Field("startLifetime", &ParticleEmitter::startLifetime);
    t.Field("startSize", &ParticleEmitter::startSize);
    t.Field("endSize", &ParticleEmitter::endSize);
    t.Field("spreadAngle", &ParticleEmitter::spreadAngle);
    t.Field("shapeRadius", &ParticleEmitter::shapeRadius);
    t.Field("gravityModifier", &ParticleEmitter::gravityModifier);
    t.Field("maxParticles", &ParticleEmitter::maxParticles);
    t.Field("playOnAwake", &ParticleEmitter::playOnAwake);
    t.Field("collides", &ParticleEmitter::collides);
    t.Operation("Play", &ParticleEmitter::Play);
    t.Operation("Stop", &ParticleEmitter::Stop);
}

namespace {

// Bullet's ray test misses a convex shape when the ray starts within the shape's collision margin
// of its surface, which a drop a few centimetres above a barrel does all the time. So the ray
// starts this far behind the drop, and hits behind the drop (a surface it is leaving) are ignored.
constexpr float kRayLead = 0.25f;
// A surface up to this far behind the drop still counts as touched.
constexpr float kSurfaceTolerance = 0.05f;

// The nearest solid collider on a particle's path, skipping trigger zones and the emitter's own
// object.
class NearestSolid : public btCollisionWorld::RayResultCallback {
public:
    // Hits nearer the ray's start than firstFraction lie behind the drop and are rejected.
    NearestSolid(const GameObject* self, float firstFraction) : self_(self), firstFraction_(firstFraction) {}
    Collider* collider = nullptr;
    btVector3 normal;

    // Replaces Bullet's own group and mask test, so collision filters play no part here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto owner = OwnerOf(object);
        if (!owner.collider && !owner.body) return false;
        return !PhysicsWorld::IsTrigger(object);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in m_triangleIndex; -1 means no
        // child was named.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* hit = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction rejects this hit without shortening the ray, so solids
        // further on can still be found.
        if (!hit || hit->gameObject() == self_ || r.m_hitFraction < firstFraction_) return m_closestHitFraction;
        collider = hit;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        // Bullet may hand over the normal in the object's space, which then has to be rotated into
        // the world.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

private:
    const GameObject* self_;
    float firstFraction_;
};

}  // namespace

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::OnEnable() { engine().Service<ParticleService>().Add(this); }

void ParticleEmitter::OnDisable() {
    // The service may already be gone, so it is looked up and tested. playing_ is kept, so an
    // emitter that was playing resumes when enabled again.
    if (auto* service = engine().FindService<ParticleService>()) service->Remove(this);
    particles_.clear();
    events_.clear();
}

void ParticleEmitter::Play() {
    // A fresh start drops the leftover fraction of a particle; calling Play while already playing
    // keeps it, so the rate is not disturbed.
    if (!playing_) emissionDebt_ = 0;
    playing_ = true;
}

void ParticleEmitter::Stop() { playing_ = false; }

int ParticleEmitter::GetCollisionEvents(std::vector<ParticleCollisionEvent>& out) const {
    out = events_;
    return static_cast<int>(out.size());
}

void ParticleEmitter::Simulate(float seconds) {
    // Cleared before the early return, so a step of no length does not report old hits again.
    events_.clear();
    if (!(seconds > 0)) return;

    // Ageing comes before emission, so new particles enter with age 0, though they do move in this
    // same step.
    for (auto& p : particles_) p.age += seconds;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && emissionRate > 0) {
        // Carries fractions between steps: at rate 10, 0.25 seconds adds 2.5, so two are emitted
        // and 0.5 waits for the next step. Debt is also paid while the emitter is full, which
        // prevents a burst once room appears.
        emissionDebt_ += emissionRate * seconds;
        while (emissionDebt_ >= 1) {
            emissionDebt_ -= 1;
            if (static_cast<int>(particles_.size()) < maxParticles) Emit();
        }
    }

    btDynamicsWorld* world = collides ? engine().Service<PhysicsWorld>().native() : nullptr;
    Vec3 pull = Physics::gravity() * gravityModifier;
    for (auto& p : particles_) {
        // Velocity is updated first, and the move then uses the new value.
        p.velocity = p.velocity + pull * seconds;
        Vec3 next = p.position + p.velocity * seconds;
        float life = std::clamp(p.age / std::max(p.lifetime, 1e-6f), 0.0f, 1.0f);
        p.size = Lerp(startSize, endSize, life);
        const float step = (next - p.position).Length();
        if (world && step > 0) {
            // The ray starts kRayLead behind the drop on its line of travel. For a step of 0.1 it
            // is 0.35 long, and hits in its first 0.2 are ignored. Dividing by step is why a
            // motionless particle skips the test.
            const Vec3 from = p.position - (next - p.position) * (kRayLead / step);
            const float length = kRayLead + step;
            NearestSolid hit(gameObject(), (kRayLead - kSurfaceTolerance) / length);
            world->rayTest(ToBt(from), ToBt(next), hit);
            if (hit.collider) {
                // A surface the drop already touches counts as met where the drop is.
                const float travelled = std::max(0.0f, hit.m_closestHitFraction * length - kRayLead);
                // With that step of 0.1, a hit 0.30 along the ray means 0.05 travelled, so the
                // contact lies halfway to next.
                Vec3 at = Vec3::Lerp(p.position, next, travelled / step);
                events_.push_back({at, FromBt(hit.normal).Normalized(), p.velocity, Ref<GameObject>(hit.collider->gameObject())});
                p.position = at;
                // Marks it for the sweep after the loop, since erasing here would upset the
                // iteration.
                p.age = p.lifetime;  // spent on impact
                continue;
            }
        }
        p.position = next;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::Emit() {
    Particle p;
    p.position = transform()->position();
    if (shapeRadius > 0) {
        Vec3 offset{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        p.position = p.position + offset * shapeRadius;
    }
    p.velocity = RandomDirection() * startSpeed;
    p.lifetime = startLifetime;
    p.color = startColor;
    p.size = startSize;
    particles_.push_back(p);
}

// Uniform over the cone's cap around the emitter's forward.
Vec3 ParticleEmitter::RandomDirection() {
    // Equal steps of the cosine cover equal areas of a sphere, so the cosine is drawn evenly, not
    // the angle. A spread of 0 gives exactly forward, and 180 covers the whole sphere.
    float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kPi / 180);
    float cosTheta = 1 - Random01() * (1 - cosMax);
    // Rounding could push the difference slightly below zero, where the root would be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = Random01() * 2 * kPi;
    Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    return transform()->rotation() * local;
}

// Each emitter starts from the same seed, so two with equal settings and equal steps draw the same
// numbers.
float ParticleEmitter::Random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

}  // namespace engine

/*
 * Drives a four-wheeled Bullet raycast vehicle from the throttle, brake and steer fields.
 * FixedUpdate makes sure the vehicle exists, turns the inputs into drive, braking and turn, then
 * runs gearbox, drive and rpm in that order: ApplyDrive needs the gear and shift timer that
 * UpdateGearbox leaves, and UpdateRpm needs the throttle that ApplyDrive let through. The forces
 * take effect when the Bullet world next steps the vehicle as one of its actions. LateUpdate then
 * moves the wheel models to match the drawn chassis.
 */
#include "engine/physics/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The inputs throttle, brake and steer and the two callbacks are not registered here; they are set
// from code at run time.
SIREN_COMPONENT(VehicleController, NoBase) {
    t.Field("controllable", &VehicleController::controllable);
    t.Field("wheelPositions", &VehicleController::wheelPositions);
    t.Field("wheelRadius", &VehicleController::wheelRadius);
    t.Field("wheelWidth", &VehicleController::wheelWidth);
    t.Field("suspensionRestLength", &VehicleController::suspensionRestLength);
    t.Field("suspensionStiffness", &VehicleController::suspensionStiffness);
    t.Field("suspensionCompression", &VehicleController::suspensionCompression);
    t.Field("suspensionDamping", &VehicleController::suspensionDamping);
    t.Field("wheelFriction", &VehicleController::wheelFriction);
    t.Field("rollInfluence", &VehicleController::rollInfluence);
    t.Field("centerOfMass", &VehicleController::centerOfMass);
    t.Field("engineAcceleration", &VehicleController::engineAcceleration);
    t.Field("brakeDeceleration", &VehicleController::brakeDeceleration);
    t.Field("rollingResistance", &VehicleController::rollingResistance);
    t.Field("maxSpeedKmh", &VehicleController::maxSpeedKmh);
    t.Field("reverseSpeedKmh", &VehicleController::reverseSpeedKmh);
    t.Field("gearRatios", &VehicleController::gearRatios);
    t.Field("shiftTime", &VehicleController::shiftTime);
    t.Field("idleRpm", &VehicleController::idleRpm);
    t.Field("redlineRpm", &VehicleController::redlineRpm);
    t.Field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.Field("corneringAcceleration", &VehicleController::corneringAcceleration);
    t.Field("steerInSeconds", &VehicleController::steerInSeconds);
    t.Field("steerOutSeconds", &VehicleController::steerOutSeconds);
    t.Field("steeringWheelTurn", &VehicleController::steeringWheelTurn);
    t.Operation("StartEngine", &VehicleController::StartEngine);
}

namespace {

constexpr int kWheels = 4;
// Below this the vehicle counts as standing: the brake pedal backs up, the throttle pulls away.
constexpr float kStandingKmh = 2.0f;

// Wheels stand on solid things only: not on trigger zones, not on the chassis itself.
class GroundRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    GroundRay(const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
        : ClosestRayResultCallback(from, to), chassis_(chassis) {}
    // Replaces Bullet's own group and mask test, so these rules alone decide what a wheel can
    // stand on. Objects that belong to neither a collider nor a body are passed through.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == chassis_ || !object->hasContactResponse()) return false;
        auto owner = OwnerOf(object);
        return owner.collider || owner.body;
    }

private:
    const btCollisionObject* chassis_;
};

class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld* world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
    // Bullet takes a null return as a wheel in the air. On a hit, m_distFraction runs from 0 at
    // the start of the ray to 1 at its end, and the suspension length follows from it.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        GroundRay ray(from, to, chassis_);
        world_->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld* world_;
    const btCollisionObject* chassis_;
};

// Searches depth first and leaves out the root itself. A match deep under an earlier child wins
// over a direct child that comes later.
Transform* FindBelow(Transform* root, const std::string& name) {
    for (auto* child : root->children()) {
        if (child->gameObject()->name() == name) return child;
        if (auto* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::OnEnable() {
    engine().Service<PhysicsWorld>().Add(this);
    // Overwrites whatever centre of mass was set on the Rigidbody; EnsureVehicle does the same
    // again before it places the wheels.
    if (auto* body = GetComponent<Rigidbody>()) body->centerOfMass = centerOfMass;
}

void VehicleController::OnDisable() {
    if (auto* world = engine().FindService<PhysicsWorld>()) world->Remove(this);
}

void VehicleController::Start() {
    wheelVisuals_.clear();
    wheelVisualRest_.clear();
    Quat chassisInverse = transform()->rotation().Inverse();
    for (int i = 0; i < kWheels; ++i) {
        Transform* visual = FindBelow(transform(), "Wheel" + std::to_string(i));
        wheelVisuals_.emplace_back(visual);
        // The rest rotation is kept relative to the chassis, so a model that was authored turned
        // keeps that turn when LateUpdate poses it. A missing wheel still gets an entry, which
        // keeps both lists indexed by wheel number.
        wheelVisualRest_.push_back(visual ? chassisInverse * visual->rotation() : Quat{});
    }
    steeringWheel_ = FindBelow(transform(), "SteeringWheel");
    steeringWheelRest_ = steeringWheel_ ? steeringWheel_->localRotation() : Quat{};
}

void VehicleController::StartEngine() {
    if (engineRunning_) return;
    // Set before the callback runs, so a handler that calls StartEngine again returns at once.
    engineRunning_ = true;
    if (onEngineStart) Guarded([&] { return "VehicleController.onEngineStart on " + gameObject()->Path(); }, onEngineStart);
}

float VehicleController::SignedSpeedKmh() const {
    // Before the vehicle is built chassis_ is null, so the component is looked up instead.
    auto* body = chassis_ ? chassis_ : GetComponent<Rigidbody>();
    if (!body || !body->nativeBody()) return 0;
    // The simulated heading, not the transform's: between steps that is the drawn pose.
    Vec3 forward = FromBt(body->nativeBody()->getWorldTransform().getBasis() * btVector3(0, 0, 1));
    // Only motion along the heading counts: 10 m/s straight ahead gives 36, the same backwards
    // gives -36, and a pure sideways slide gives 0.
    return Vec3::Dot(body->velocity(), forward) * 3.6f;
}

float VehicleController::wheelSpinDegrees(int wheel) const {
    if (!vehicle_ || wheel < 0 || wheel >= vehicle_->getNumWheels()) return 0;
    return static_cast<float>(vehicle_->getWheelInfo(wheel).m_rotation) * kRadToDeg;
}

float VehicleController::wheelSteerDegrees(int wheel) const { return wheel == 0 || wheel == 1 ? steerAngle_ : 0.0f; }

float VehicleController::speedKmh() const { return std::fabs(SignedSpeedKmh()); }

int VehicleController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

float VehicleController::TopSpeedKmh(int g) const {
    if (gearRatios.empty() || g < 1) return maxSpeedKmh;
    g = std::min(g, static_cast<int>(gearRatios.size()));
    // Each gear tops out in inverse proportion to its ratio, and the last one reaches maxSpeedKmh.
    // With the default ratios first gear ends at 110 * 0.85 / 3 = 31.2 km/h and third at 64.5.
    // Gears above the last count as the last.
    return maxSpeedKmh * gearRatios.back() / gearRatios[g - 1];
}

std::vector<Vec3> VehicleController::WheelPositions() const {
    // Fewer than four entries count as none, and the corners of the box are used. Entries past the
    // fourth are ignored.
    if (wheelPositions.size() >= kWheels) return {wheelPositions.begin(), wheelPositions.begin() + kWheels};
    Vec3 c{}, s{2, 1, 4};
    if (auto* box = GetComponent<BoxCollider>()) c = box->center, s = box->size;
    float x = s.x / 2 - wheelWidth / 2;
    float y = c.y - s.y / 2;
    // The wheels sit 1.2 radii in from the ends of the box. For the fallback size (2, 1, 4) and
    // default wheels, that gives x = ±0.85, y = -0.5 and z = ±1.52.
    float front = c.z + s.z / 2 - wheelRadius * 1.2f;
    float rear = c.z - s.z / 2 + wheelRadius * 1.2f;
    return {{c.x - x, y, front}, {c.x + x, y, front}, {c.x - x, y, rear}, {c.x + x, y, rear}};
}

bool VehicleController::EnsureVehicle() {
    auto* body = GetComponent<Rigidbody>();
    // The Bullet vehicle holds a pointer to its body, so it is rebuilt when the Rigidbody or its
    // native body has changed. The suspension, friction, wheel and roll settings are read only
    // while building; later changes wait for the next rebuild.
    if (vehicle_ && body == chassis_ && body && body->nativeBody() == vehicle_->getRigidBody()) return true;
    DropVehicle();
    if (!body || !body->nativeBody()) return false;
    body->centerOfMass = centerOfMass;

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    // Bullet wants centimetres here: a rest length of 0.35 allows 35 cm of travel.
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.0f;
    tuning.m_frictionSlip = wheelFriction;
    tuning.m_maxSuspensionForce = 1e6f;  // a hard landing must not punch through the suspension

    world_ = engine().Service<PhysicsWorld>().native();
    chassis_ = body;
    raycaster_ = std::make_unique<WheelRaycaster>(world_, body->nativeBody());
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body->nativeBody(), raycaster_.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    Vec3 scale = transform()->lossyScale();
    auto positions = WheelPositions();
    // Distance between the left wheels along z, used by SteerLock. The floor of 0.5 keeps the
    // steering angle above zero even if the wheel positions coincide or are swapped.
    wheelbase_ = std::max((positions[0].z - positions[2].z) * scale.z, 0.5f);
    for (int i = 0; i < kWheels; ++i) {
        // Bullet measures from the body's origin, which is the centre of mass. At unit scale a
        // wheel at y = -0.5 with the centre at -0.35 connects at -0.15.
        Vec3 connection = Vec3::Scale(positions[i], scale) - body->centerOfMass;
        auto& wheel = vehicle_->addWheel(ToBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                                         wheelRadius, tuning, i < 2);
        wheel.m_rollInfluence = rollInfluence;
    }
    world_->addAction(vehicle_.get());
    return true;
}

void VehicleController::DropVehicle() {
    // The world keeps a plain pointer to the action, so it must be removed before the vehicle is
    // destroyed. The vehicle in turn points to the raycaster and goes first.
    if (vehicle_ && world_) world_->removeAction(vehicle_.get());
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    world_ = nullptr;
}

void VehicleController::FixedUpdate() {
    if (!EnsureVehicle()) return;
    float dt = engine().time().fixedDeltaTime;
    float drive = 0, braking = 1;  // not controllable: the brakes hold
    float turn = 0;
    if (controllable) {
        StartEngine();
        // Runs before the inputs are read, so what the callback sets counts in this same step.
        if (readInput) Guarded([&] { return "VehicleController.readInput on " + gameObject()->Path(); }, readInput);
        float t = std::clamp(throttle, -1.0f, 1.0f);
        float b = std::clamp(brake, 0.0f, 1.0f);
        float v = SignedSpeedKmh();
        turn = std::clamp(steer, -1.0f, 1.0f);
        drive = t;
        braking = 0;
        // At 30 km/h a full brake gives braking 1 and no drive. At 1 km/h, or at any speed
        // backwards, the brake without throttle gives drive -1 instead, so holding it keeps the
        // vehicle reversing.
        if (b > 0) {
            // Brake wins over throttle; at a standstill the brake backs up, so a stuck ambulance
            // gets out with the two pedals it has.
            if (t == 0 && v <= kStandingKmh)
                drive = -b;
            else
                drive = 0, braking = b;
        }
        // Driving against the current motion brakes first: throttle -0.5 at 30 km/h becomes
        // braking 0.5 and drive 0, until the speed falls to the standing limit.
        if ((drive > 0 && v < -kStandingKmh) || (drive < 0 && v > kStandingKmh)) {
            braking = std::max(braking, std::fabs(drive));
            drive = 0;
        }
    }
    UpdateGearbox(drive, dt);
    ApplyDrive(drive, braking, turn, dt);
    UpdateRpm(dt);
}

void VehicleController::UpdateRpm(float dt) {
    if (!engineRunning_) {
        rpm_ = 0;
        return;
    }
    float range = redlineRpm - idleRpm;
    float top = gear_ == -1 ? reverseSpeedKmh : TopSpeedKmh(gear_);
    float inGear = std::clamp(speedKmh() / std::max(top, 1.0f), 0.0f, 1.0f);
    // Pulling away the clutch slips: the throttle alone lifts the engine off idle.
    float slip = 0.3f * std::max(appliedThrottle_, 0.0f) * std::clamp(1 - 2 * inGear, 0.0f, 1.0f);
    float target = idleRpm + range * std::max(inGear, slip);
    // An engine has inertia: it climbs fast, falls a little slower, and a change of gear drops
    // it within the shift.
    float rate = (target > rpm_ ? 6.0f : 4.0f) * range;
    // On the first step after starting, the engine jumps from 0 straight to idle instead of
    // climbing there.
    if (rpm_ < idleRpm) rpm_ = idleRpm;
    rpm_ += std::clamp(target - rpm_, -rate * dt, rate * dt);
}

float VehicleController::wheelSlip() const {
    if (!vehicle_) return 0;
    float worst = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const auto& wheel = vehicle_->getWheelInfo(i);
        // Bullet's m_skidInfo is 1 at full grip and falls as the tyre slides. Wheels in the air
        // are left out, so a vehicle with none on the ground reports 0.
        if (wheel.m_raycastInfo.m_isInContact) worst = std::max(worst, 1.0f - wheel.m_skidInfo);
    }
    return std::clamp(worst, 0.0f, 1.0f);
}

void VehicleController::UpdateGearbox(float drive, float dt) {
    shiftLeft_ = std::max(shiftLeft_ - dt, 0.0f);
    int wanted = gear_;
    int top = std::max(static_cast<int>(gearRatios.size()), 1);
    // Forward gears move one at a time, with a gap between the up and down limits so they don't
    // hunt: by default first goes up above 29.6 km/h, and second comes back down below 21.8.
    // Coasting or braking still shifts down, but reverse stays in until there is forward drive.
    if (drive < 0) {
        wanted = -1;
    } else if (drive > 0 || gear_ > 0) {
        float v = speedKmh();
        if (gear_ < 1)
            wanted = 1;
        else if (gear_ < top && v > TopSpeedKmh(gear_) * 0.95f)
            wanted = gear_ + 1;
        else if (gear_ > 1 && v < TopSpeedKmh(gear_ - 1) * 0.7f)
            wanted = gear_ - 1;
    }
    // A new gear has to wait until the previous shift is over. Going into or out of reverse costs
    // shiftTime as well.
    if (wanted != gear_ && shiftLeft_ <= 0) {
        gear_ = wanted;
        shiftLeft_ = shiftTime;
    }
}

void VehicleController::ApplyDrive(float drive, float braking, float turn, float dt) {
    appliedThrottle_ = shifting() ? 0.0f : drive;
    float v = SignedSpeedKmh();
    float mass = std::max(chassis_->mass, 1e-3f);
    float force = 0;
    if (appliedThrottle_ > 0 && gear_ >= 1) {
        // Pull is relative to first gear: third gives 1.45 / 3 = 0.48 of engineAcceleration, about
        // 3.4 m/s².
        float ratio = gearRatios.empty() ? 1.0f : gearRatios[std::min<size_t>(gear_, gearRatios.size()) - 1] / gearRatios[0];
        // Drive fades out over the last tenth below top speed: with a maximum of 110, half is left
        // at 104.5 km/h.
        float fade = std::clamp((maxSpeedKmh - v) / (0.1f * maxSpeedKmh), 0.0f, 1.0f);
        force = appliedThrottle_ * engineAcceleration * mass * ratio * fade;
    } else if (appliedThrottle_ < 0 && gear_ == -1) {
        // v is negative when reversing, so the sum is the speed still to gain: with a limit of 25,
        // half the drive is left at -22.5 km/h.
        float fade = std::clamp((reverseSpeedKmh + v) / (0.2f * reverseSpeedKmh), 0.0f, 1.0f);
        force = appliedThrottle_ * engineAcceleration * 0.6f * mass * fade;
    }
    // Bullet's brake is the most impulse a wheel may take out of the rolling per step.
    float slowing = braking * brakeDeceleration + (force == 0 ? rollingResistance : 0.0f);
    // Full braking with the defaults slows by 9 + 0.3 = 9.3 m/s². For 1000 kg and a step of 0.02 s
    // that is 186, or 46.5 for each wheel.
    float brakeImpulse = slowing * mass * dt / kWheels;

    steerAngle_ = SteerTravel(turn, dt) * SteerLock(std::fabs(v) / 3.6f);

    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->applyEngineForce(force / kWheels, i);
        vehicle_->setBrake(brakeImpulse, i);
        vehicle_->setSteeringValue(i < 2 ? steerAngle_ * kDegToRad : 0.0f, i);
    }
}

float VehicleController::SteerTravel(float turn, float dt) {
    // Buttons are all or nothing; the wheels are not. Winding in is slower than letting go, which
    // centres the steering by itself, the way a steering wheel runs back through the hands.
    bool windingIn = turn != 0 && std::fabs(turn) > std::fabs(steerTravel_) && turn * steerTravel_ >= 0;
    // Turning from right to left uses the quicker rate until the travel crosses the centre, then
    // winds in. At 0.02 s a step the travel moves by 0.08 winding in and 0.133 coming back. The
    // floor avoids dividing by zero.
    float seconds = std::max(windingIn ? steerInSeconds : steerOutSeconds, 1e-3f);
    float step = dt / seconds;
    steerTravel_ += std::clamp(turn - steerTravel_, -step, step);
    return steerTravel_;
}

float VehicleController::SteerLock(float speed) const {
    // A wheelbase on a circle of radius r turns its front wheels by atan(wheelbase / r); at
    // `speed` the circle that gives corneringAcceleration has r = speed² / a.
    if (speed < 0.5f || corneringAcceleration <= 0) return maxSteerAngle;
    // With a wheelbase of 2.8, 15 m/s gives atan(11 * 2.8 / 225), about 7.8 degrees. At 5 m/s the
    // result is about 51, so maxSteerAngle caps it.
    float lock = std::atan(corneringAcceleration * wheelbase_ / (speed * speed)) * kRadToDeg;
    return std::min(lock, maxSteerAngle);
}

void VehicleController::LateUpdate() {
    // Seen from the seat (looking along +z, up +y), a right turn takes the rim's top towards +x.
    if (auto* wheel = steeringWheel_.Get())
        wheel->SetLocalRotation(steeringWheelRest_ * Quat::AngleAxis(-steerTravel_ * steeringWheelTurn, Vec3::Forward()));
    // The steering wheel is turned before this check, so it follows the travel even while there is
    // no vehicle.
    if (!vehicle_) return;
    // Bullet places the wheels on the simulated chassis; the chassis is drawn at its interpolated
    // pose, so the wheels are carried over in the chassis' own frame.
    btTransform simulated = vehicle_->getRigidBody()->getWorldTransform();
    Transform* t = transform();
    // Both poses must be taken at the centre of mass, where Bullet has the body's origin; using
    // the object's own position would shift the wheels by centerOfMass.
    btTransform drawn = ToBt(t->position() + t->rotation() * chassis_->centerOfMass, t->rotation());
    // Undoes the simulated chassis pose, then applies the drawn one, so a wheel keeps its place
    // relative to the chassis.
    btTransform toDrawn = drawn * simulated.inverse();
    // The list of models is empty until Start has run, hence the second limit.
    for (int i = 0; i < vehicle_->getNumWheels() && i < static_cast<int>(wheelVisuals_.size()); ++i) {
        Transform* visual = wheelVisuals_[i].Get();
        if (!visual) continue;
        // Passing false makes Bullet use the body's simulated transform rather than its motion
        // state, matching the pose that toDrawn undoes.
        vehicle_->updateWheelTransform(i, false);
        btTransform pose = toDrawn * vehicle_->getWheelInfo(i).m_worldTransform;
        visual->SetPosition(FromBt(pose.getOrigin()));
        visual->SetRotation(FromBt(pose.getRotation()) * wheelVisualRest_[i]);
    }
}

}  // namespace engine

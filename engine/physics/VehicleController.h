#pragma once
// The vehicle kit's driving model: a raycast vehicle on the chassis Rigidbody of its object (with
// a BoxCollider for the body), four wheels on suspension rays, all-wheel drive through an
// automatic gearbox, speed-sensitive steering. Its inputs are plain fields that the game sets
// (or sets from `readInput`, which runs at the start of every physics step while controllable).
//
// Tuned as an arcade ambulance for thumbs on all-or-nothing buttons: about 4 s to 60 km/h on flat
// ground, full lock turns inside a 10 m radius at low speed, stops within about 20 m from 60 km/h.
// The steering winds in and out over a few tenths of a second and asks the tyres for no more than
// a comfortable cornering force at speed, so a tap nudges the heading and a held button turns
// without spinning; nothing keeps it on a road: a wheel over an edge has no ground and the body
// drops.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btDynamicsWorld;
class btRaycastVehicle;
class btVehicleRaycaster;

namespace engine {

class Rigidbody;
class Transform;

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    // --- inputs, read at every physics step ---
    float throttle = 0;  // -1..1; below 0 drives backwards
    float brake = 0;     // 0..1; held at a standstill it backs up
    float steer = 0;     // -1 (left) .. 1 (right)
    // While false the inputs are ignored and the brakes hold.
    bool controllable = true;
    std::function<void()> readInput;
    // Called once, when the engine starts: on StartEngine or when the vehicle is first controllable.
    std::function<void()> onEngineStart;

    // --- wheels: front left, front right, rear left, rear right, at the top of their suspension,
    // in the chassis object's own space. Empty: placed at the corners of the chassis box. ---
    std::vector<Vec3> wheelPositions;
    float wheelRadius = 0.4f;
    float wheelWidth = 0.3f;
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 28.0f;   // per unit of chassis mass
    float suspensionCompression = 2.4f;  // damping while compressing
    float suspensionDamping = 3.2f;      // damping while extending
    float wheelFriction = 1.4f;
    float rollInfluence = 0.12f;         // how much cornering forces roll the body; low stays upright
    Vec3 centerOfMass{0, -0.35f, 0};     // the chassis balance point, given to its Rigidbody

    // --- drive, as accelerations so the feel does not change with the chassis mass ---
    float engineAcceleration = 7.0f;  // m/s² at full throttle in first gear
    float brakeDeceleration = 9.0f;   // m/s² at full brake, as far as the tyres grip
    float rollingResistance = 0.3f;   // m/s² while coasting
    float maxSpeedKmh = 110.0f;
    float reverseSpeedKmh = 25.0f;
    std::vector<float> gearRatios{3.0f, 2.0f, 1.45f, 1.1f, 0.85f};
    float shiftTime = 0.3f;  // seconds without drive while a gear goes in
    // Engine speed, for what the player hears: idle at a standstill, the redline at the top of
    // each gear, so every change of gear drops the revolutions.
    float idleRpm = 900.0f;
    float redlineRpm = 6000.0f;

    // --- steering ---
    float maxSteerAngle = 38.0f;          // degrees of the front wheels at walking pace
    // m/s² of cornering that full lock asks for once the vehicle is moving: the faster it goes,
    // the less the wheels turn, so a held button bends the road instead of spinning the vehicle.
    float corneringAcceleration = 11.0f;
    float steerInSeconds = 0.25f;   // a held button winds the wheels to full lock over this long
    float steerOutSeconds = 0.15f;  // let go, they come back to straight over this long
    // An object named "SteeringWheel" below the vehicle turns about its column (its own z axis)
    // this far at full steering travel, right-hand down for a right turn. Following the travel
    // rather than the road wheels keeps it showing the player's hands at any speed.
    float steeringWheelTurn = 120.0f;

    void StartEngine();
    bool engineRunning() const { return engineRunning_; }
    // Speed along the chassis' forward axis, without sign.
    float speedKmh() const;
    // -1 reverse, 1.. forward gears.
    int gear() const { return gear_; }
    bool shifting() const { return shiftLeft_ > 0; }
    // What the engine got at the last step (0 while shifting), -1..1.
    float appliedThrottle() const { return appliedThrottle_; }
    float steerAngle() const { return steerAngle_; }
    // The steering after its wind-in and wind-out, -1..1: what `steer` has become so far.
    float steerTravel() const { return steerTravel_; }
    int wheelsOnGround() const;
    // Revolutions per minute at the last step: idleRpm .. redlineRpm.
    float engineRpm() const { return rpm_; }
    // How much the tyres slide at the last step: 0 gripping .. 1 sliding freely (the worst wheel
    // on the ground).
    float wheelSlip() const;
    // For wheel models that turn themselves (wheel 0 front left, 1 front right, 2 rear left,
    // 3 rear right): how far the wheel has rolled about its axle, in degrees that grow going
    // forwards, and how far it is steered, in degrees, right positive. Objects named "Wheel0" to
    // "Wheel3" below the vehicle are placed, rolled and steered by the kit itself.
    float wheelSpinDegrees(int wheel) const;
    float wheelSteerDegrees(int wheel) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    friend class PhysicsWorld;
    bool EnsureVehicle();
    void DropVehicle();
    std::vector<Vec3> WheelPositions() const;
    float SignedSpeedKmh() const;
    void UpdateGearbox(float drive, float dt);
    void UpdateRpm(float dt);
    void ApplyDrive(float drive, float brakeAmount, float steerInput, float dt);
    float SteerTravel(float turn, float dt);
    float SteerLock(float speed) const;

    float TopSpeedKmh(int gear) const;

    Rigidbody* chassis_ = nullptr;
    btDynamicsWorld* world_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    bool engineRunning_ = false;
    int gear_ = 1;
    float shiftLeft_ = 0;
    float appliedThrottle_ = 0;
    float steerAngle_ = 0;
    float rpm_ = 0;
    float steerTravel_ = 0;
    float wheelbase_ = 2.8f;
    std::vector<Ref<Transform>> wheelVisuals_;
    std::vector<Quat> wheelVisualRest_;
    Ref<Transform> steeringWheel_;
    Quat steeringWheelRest_;
};

}  // namespace engine

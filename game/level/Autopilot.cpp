#include "game/level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas/PointerSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "game/level/GamePanel.h"
#include "game/level/collisionscript.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

// Far from the ids a scenario's own fingers take (those count up from 0).
constexpr int kFirstPointerId = 100;

// Driving style: fast on straights, slow enough into a corner that the road is still under the
// wheels on the way out.
constexpr float kTopSpeed = 24.0f;        // m/s
constexpr float kCornerRoom = 3.0f;       // metres either side of the centre line it may use in a corner
constexpr float kCorneringShare = 0.45f;  // of what the steering asks for: the tyres give less
constexpr float kBrakingPlan = 5.5f;      // m/s², below what the brakes give, to arrive slow enough
constexpr float kSteerDeadband = 2.5f;    // degrees either side of straight ahead

engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.z}; }

float HeadingOf(engine::Vec2 v) { return std::atan2(v.x, v.y) * engine::kRadToDeg; }

float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

float Distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Where `p` falls along segment a-b: 0 at a, 1 at b.
float Along(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    engine::Vec2 d{b.x - a.x, b.y - a.y};
    float len2 = d.x * d.x + d.y * d.y;
    return len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 1.0f;
}

// As fast as the vehicle can take a corner of the road: the widest arc that stays within
// kCornerRoom of the centre line through the corner, at the cornering the vehicle's steering
// gives (kit's corneringAcceleration), with some in hand.
float CornerSpeed(float turnDegrees, float cornering) {
    float half = std::min(std::fabs(turnDegrees), 120.0f) * 0.5f * engine::kDegToRad;
    float radius = kCornerRoom / std::max(1 - std::cos(half), 1e-4f);
    return std::clamp(std::sqrt(kCorneringShare * cornering * radius), 4.0f, kTopSpeed);
}

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The point `distance` further down the road from `from`, which lies on segment `segment`.
engine::Vec2 PointAhead(const std::vector<engine::Vec2>& road, int segment, engine::Vec2 from, float distance) {
    const int last = static_cast<int>(road.size()) - 1;
    for (int i = segment; i < last; ++i) {
        float piece = Distance(from, road[i + 1]);
        if (piece >= distance || i == last - 1) return Lerp(from, road[i + 1], piece > 0 ? std::min(distance / piece, 1.0f) : 0.0f);
        distance -= piece;
        from = road[i + 1];
    }
    return from;
}

// The fastest the vehicle may go at `at` (on segment `segment`) and still take every corner
// within reach at its speed, and stop at the end of the road.
float SafeSpeed(const std::vector<engine::Vec2>& road, int segment, engine::Vec2 at, float cornering) {
    const int last = static_cast<int>(road.size()) - 1;
    float target = kTopSpeed;
    float ahead = Distance(at, road[segment + 1]);
    for (int i = segment + 1; i <= last && ahead < 150.0f; ++i) {
        float corner = 0;  // the end of the road
        if (i < last) {
            float in = HeadingOf({road[i].x - road[i - 1].x, road[i].y - road[i - 1].y});
            float out = HeadingOf({road[i + 1].x - road[i].x, road[i + 1].y - road[i].y});
            corner = CornerSpeed(WrapDegrees(out - in), cornering);
        }
        float room = std::max(ahead - (i < last ? 4.0f : 12.0f), 0.0f);
        target = std::min(target, std::sqrt(corner * corner + 2 * kBrakingPlan * room));
        if (i < last) ahead += Distance(road[i], road[i + 1]);
    }
    return target;
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine) : Autopilot(engine, Reflexes{}) {}

Autopilot::Autopilot(engine::Engine& engine, Reflexes reflexes) : engine_(engine), reflexes_(reflexes) {
    // At the start of the frame, so its presses arrive in this frame's input step as a scenario's do.
    system_ = engine_.AddSystem(engine::FrameSystem::Autopilot, [this] { Drive(); });
}

Autopilot::~Autopilot() {
    engine_.RemoveSystem(system_);
    LiftAll();
}

void Autopilot::SetOn(bool on) {
    on_ = on;
    if (!on_) LiftAll();
}

engine::GameObject* Autopilot::PlayerVehicle() {
    auto* rescue = engine::FindObjectOfType<collisionscript>();
    return rescue ? rescue->gameObject() : nullptr;
}

engine::GameObject* Autopilot::DrivenVehicle() {
    if (!rescue_ || !rescue_->isActiveAndEnabled()) rescue_ = engine::FindObjectOfType<collisionscript>();
    return rescue_ ? rescue_->gameObject() : nullptr;
}

void Autopilot::Drive() {
    if (!on_) return;
    auto* manager = engine_.FindService<UIManager>();
    auto* hud = manager ? dynamic_cast<GamePanel*>(manager->Find("GamePanel")) : nullptr;
    engine::GameObject* vehicle = DrivenVehicle();
    if (!hud || !hud->gameObject()->activeInHierarchy() || !vehicle) {
        LiftAll();
        return;
    }
    const std::array<GameButton*, kControls> buttons{hud->leftBtn.Get(), hud->rightBtn.Get(), hud->gasBtn.Get(),
                                                     hud->brakeBtn.Get()};
    for (int i = 0; i < kControls; ++i) {
        if (fingers_[i].button.Get() == buttons[i]) continue;
        // A new panel: lift the finger from where the old button was, so the next press is a
        // fresh touch.
        if (fingers_[i].down) engine_.Service<engine::Input>().QueuePointerUp(kFirstPointerId + i, fingers_[i].at);
        fingers_[i] = {buttons[i], {}, false};
    }
    const double now = engine_.time().time;
    if (now >= nextDecision_) {
        Wanted wanted{};
        if (!FollowRoute(vehicle, wanted)) wanted = {};
        decided_.push_back({now + reflexes_.lateBy, wanted});
        nextDecision_ = now + reflexes_.decideEvery;
    }
    auto due = decided_.begin();
    for (; due != decided_.end() && due->due <= now; ++due) acting_ = due->wanted;
    decided_.erase(decided_.begin(), due);
    Apply(acting_);
}

bool Autopilot::FollowRoute(engine::GameObject* vehicle, Wanted& wanted) {
    auto* body = vehicle->GetComponent<engine::Rigidbody>();
    auto* kit = vehicle->GetComponent<engine::VehicleController>();
    if (!kit || (body && body->isKinematic)) return false;  // delivered: hands off
    // The route's corner points stand still, so they are read once per route, not every frame.
    const int level = BrawnManager::Instance().tempLevelId;
    if (!route_ || routeLevel_ != level) {
        engine::GameObject* route = engine::GameObject::Find("/Levels/Level" + std::to_string(level) + "/Route");
        if (!route || route->transform()->childCount() < 2) return false;
        route_ = route;
        routeLevel_ = level;
        segment_ = 0;
        points_.clear();
        for (int i = 0; i < route->transform()->childCount(); ++i)
            points_.push_back(Flat(route->transform()->GetChild(i)->position()));
    }
    const std::vector<engine::Vec2>& points = points_;
    const int last = static_cast<int>(points.size()) - 1;

    // A driver who acts late steers for where the vehicle will be by then, as players learn to.
    const float ahead = reflexes_.lateBy + reflexes_.decideEvery * 0.5f;
    engine::Vec2 at = Flat(vehicle->transform()->position());
    float heading = HeadingOf(Flat(vehicle->transform()->forward()));
    if (body && ahead > 0) {
        engine::Vec2 drift = Flat(body->velocity());
        at = {at.x + drift.x * ahead, at.y + drift.y * ahead};
        heading += body->angularVelocity().y * engine::kRadToDeg * ahead;
    }
    while (segment_ < last - 1 && Along(points[segment_], points[segment_ + 1], at) > 1.0f) ++segment_;
    engine::Vec2 onRoad = Lerp(points[segment_], points[segment_ + 1],
                               std::clamp(Along(points[segment_], points[segment_ + 1], at), 0.0f, 1.0f));
    const float speed = kit->speedKmh() / 3.6f;

    // Steering: aim at a point a little way down the road, further the faster it goes.
    engine::Vec2 aim = PointAhead(points, segment_, onRoad, std::clamp(6.0f + 0.45f * speed, 7.0f, 18.0f));
    float error = WrapDegrees(HeadingOf({aim.x - at.x, aim.y - at.y}) - heading);
    // One who acts late lets small errors be, or every correction overshoots into the next.
    const float deadband = kSteerDeadband * (1 + 4 * ahead);
    wanted[Right] = error > deadband;
    wanted[Left] = error < -deadband;

    float target = SafeSpeed(points, segment_, at, kit->corneringAcceleration);
    if (target < 0.5f) return true;  // at the end of the road: let it roll to a stop
    wanted[Gas] = speed < target - 0.5f;
    wanted[Brake] = speed > target + 1.5f;
    return true;
}

void Autopilot::Apply(const Wanted& wanted) {
    auto& input = engine_.Service<engine::Input>();
    // Lift first: a press of the other steering button must come after the release of this one,
    // or the release would cancel the press.
    for (int i = 0; i < kControls; ++i) {
        Finger& finger = fingers_[i];
        if (finger.down && (!wanted[i] || !finger.button)) {
            input.QueuePointerUp(kFirstPointerId + i, finger.at);
            finger.down = false;
        }
    }
    for (int i = 0; i < kControls; ++i) {
        Finger& finger = fingers_[i];
        if (finger.down || !wanted[i] || !finger.button || !finger.button->gameObject()->activeInHierarchy()) continue;
        engine::Vec2 at = engine::ScreenCenterOf(finger.button->gameObject()->rectTransform());
        // A finger on a covered button touches the cover instead: wait until it is clear.
        engine::GameObject* topmost = engine::TopmostAt(at);
        if (!topmost || !topmost->transform()->IsChildOf(finger.button->transform())) continue;
        input.QueuePointerDown(kFirstPointerId + i, at);
        finger.at = at;
        finger.down = true;
    }
}

void Autopilot::LiftAll() {
    decided_.clear();
    acting_ = {};
    if (!engine_.FindService<engine::Input>()) return;
    auto& input = engine_.Service<engine::Input>();
    for (int i = 0; i < kControls; ++i) {
        if (fingers_[i].down) input.QueuePointerUp(kFirstPointerId + i, fingers_[i].at);
        fingers_[i].down = false;
    }
}

}  // namespace game

#pragma once
// The built-in driver: drives the player's vehicle along the level's route by pressing and
// releasing the heads-up panel's buttons through the pointer system, one finger per button, the
// way a player's thumbs would. It reads the route from the "Route" object of the level being
// played (its children are the road's corner points, in driving order) and looks at nothing the
// player could not see: where the vehicle is, how fast it goes and where the road turns.
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

class GameButton;
class collisionscript;

class Autopilot {
public:
    // How fast the driver reacts. The built-in driver decides in every frame and acts at once; a
    // test driver with a player's limits decides every 0.2 s and acts 0.15 s late.
    struct Reflexes {
        float decideEvery = 0;  // game seconds between two decisions
        float lateBy = 0;       // game seconds from a decision to the presses that carry it out
    };

    explicit Autopilot(engine::Engine& engine);
    Autopilot(engine::Engine& engine, Reflexes reflexes);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Off lifts every finger it holds.
    void SetOn(bool on);
    bool on() const { return on_; }

    // The vehicle the player drives: the active one that carries the rescue script.
    static engine::GameObject* PlayerVehicle();

private:
    enum Control { Left, Right, Gas, Brake, kControls };
    struct Finger {
        engine::Ref<GameButton> button;
        engine::Vec2 at;
        bool down = false;
    };
    using Wanted = std::array<bool, kControls>;
    struct Decision {
        double due;  // game time
        Wanted wanted;
    };

    void Drive();
    engine::GameObject* DrivenVehicle();
    bool FollowRoute(engine::GameObject* vehicle, Wanted& wanted);
    void Apply(const Wanted& wanted);
    void LiftAll();

    engine::Engine& engine_;
    Reflexes reflexes_;
    int system_ = 0;
    double nextDecision_ = 0;
    // Not carried out yet, oldest first: a reflex delay's worth, so a vector taken from the front
    // keeps its room where a deque would allocate as it moves along.
    std::vector<Decision> decided_;
    Wanted acting_{};
    bool on_ = false;
    std::array<Finger, kControls> fingers_;
    engine::Ref<engine::GameObject> route_;
    int routeLevel_ = 0;
    std::vector<engine::Vec2> points_;
    int segment_ = 0;
    // The rescue script of the vehicle being driven, kept while it stays active: the scene-wide
    // search is the costliest step of a headless frame.
    engine::Ref<collisionscript> rescue_;
};

}  // namespace game

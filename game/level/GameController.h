#pragma once
// Runs one level: activates the chosen level, places the chosen vehicle at its spawn point,
// plays the four-second intro, shows the mission message, hands the vehicle to the player and
// counts down to the lost panel. The countdown counts from the scene load on game time, so the
// intro and the message count against the limit and a pause stops the clock.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class GameController : public engine::Component {
public:
    // The countdown ticks once a second over its last ten.
    static constexpr int kTickSeconds = 10;
    static constexpr const char* kTickSound = "Sounds/Tick";

    // Index i belongs to level i + 1.
    std::vector<engine::Ref<engine::GameObject>> arraylevel;
    std::vector<engine::Ref<engine::GameObject>> arraylevelpostion;
    std::vector<engine::Ref<engine::GameObject>> scene;
    engine::Ref<engine::GameObject> kitcanvas;
    engine::Ref<engine::GameObject> kitcam;
    // One per vehicle skin number.
    std::vector<engine::Ref<engine::GameObject>> playerCars;
    engine::Ref<engine::GameObject> playerCar;
    float timer = 0;
    float laptime = 0;
    std::string SaveCurrentSkinName = "CurrentSkinNum";

    void Awake() override;
    void Start() override;
    void Update() override;

    void enablelevel(int levelnum);
    void enablelevel1();
    void timechange();

private:
    engine::Coroutine StartSequence();
    void ShowKitCanvas(bool visible);
    void Tick(int secondsLeft);
    int lastTick_ = 0;
    // The entry for level `tempLevelId`; throws with a clear message when the scene has none.
    static engine::GameObject* LevelEntry(const std::vector<engine::Ref<engine::GameObject>>& entries, int index,
                                          const char* field);
};

}  // namespace game

/*
 * Drives a level from scene load to time-out. Awake picks the vehicle, Start switches on the
 * level, places the vehicle and sets the limit, and a coroutine later hands over control. From
 * then on Update recomputes the remaining time, shows it, ticks near the end and opens the lost
 * panel when it runs out. BrawnManager's tempLevelId selects the level throughout; it counts from
 * 1, so lists are indexed with one less.
 */
#include "game/level/GameController.h"

#include <cmath>
#include <stdexcept>

#include "engine/canvas/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/physics/FollowCamera.h"
#include "game/host/AdShow.h"
#include "game/level/GamePanel.h"
#include "game/level/LevelTable.h"
#include "game/level/LostPanel.h"
#include "game/level/MsgPanel.h"
#include "game/level/ResultPanels.h"
#include "game/level/WinPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/progress/GameManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(GameController, engine::NoBase) {
    t.Field("arraylevel", &GameController::arraylevel);
    t.Field("arraylevelpostion", &GameController::arraylevelpostion);
    t.Field("scene", &GameController::scene);
    t.Field("kitcanvas", &GameController::kitcanvas);
    t.Field("kitcam", &GameController::kitcam);
    t.Field("playerCars", &GameController::playerCars);
    t.Field("playerCar", &GameController::playerCar);
    t.Field("timer", &GameController::timer);
    t.Field("laptime", &GameController::laptime);
    t.Field("SaveCurrentSkinName", &GameController::SaveCurrentSkinName);
}

namespace {
constexpr float kIntroSeconds = 4.0f;  // game time
}  // namespace

void GameController::Awake() {
    int skin = engine().prefs().GetInt(SaveCurrentSkinName, 0);
    // The store may name a vehicle this build does not have (an edited store, or fewer vehicles
    // after an update): drive the first one rather than index past the list.
    if (skin < 0 || skin >= static_cast<int>(playerCars.size()) || !playerCars[skin]) {
        // The fallback replaces only the number used here; the stored preference is not rewritten.
        engine::Log::Warning("没有编号为" + std::to_string(skin) + "的车辆,使用车辆0");
        skin = 0;
    }
    if (!playerCars.empty()) playerCar = playerCars[skin];
}

void GameController::Start() {
    // The intro waits on game time, so a time scale left at 0 by an earlier pause would keep it
    // from ending.
    engine().time().timeScale = 1;
    const int level = BrawnManager::Instance().tempLevelId;
    // Level 3 switches on arraylevel[2] and switches the other entries off.
    enablelevel(level - 1);
    ShowKitCanvas(false);
    enablelevel1();
    timechange();
    StartCoroutine(StartSequence());
}

engine::Coroutine GameController::StartSequence() {
    co_await engine::Wait(kIntroSeconds);
    auto* msg = UIManager::Instance().ShowPanel<MsgPanel>();
    msg->message->text = AdShow::AdFanYi("到达救援地点并带回受伤人员!",
                                         "Arrive at the rescue site and bring back the injured personnel!");

    // The camera is aimed and snapped to the vehicle before kitcam is switched on below, so its
    // first picture already has the vehicle in place.
    if (auto* follow = kitcam ? kitcam->GetComponentInChildren<engine::FollowCamera>(true) : nullptr) {
        follow->target = playerCar->transform();
        follow->Snap();
    }
    playerCar->SetActive(true);
    if (kitcam) kitcam->SetActive(true);
    ShowKitCanvas(true);
    // The level's entry in scene goes off last, once the vehicle, its camera and its controls are
    // on.
    LevelEntry(scene, BrawnManager::Instance().tempLevelId - 1, "scene")->SetActive(false);
}

void GameController::Update() {
    if (!GameManager::Instance().timerStart) return;
    // Computed from the load time rather than summed per frame, so time before timerStart was set
    // counts too: with a limit of 130, the first value 4 seconds after the load is 126.
    timer = laptime - static_cast<float>(engine().time().timeSinceLevelLoad);
    auto& ui = UIManager::Instance();
    GamePanel* hud = ui.GetPanel<GamePanel>();
    // Rounded up, so 0.3 seconds left still reads 1 and the display reaches 0 only when the time
    // is used up.
    const int secondsLeft = static_cast<int>(std::ceil(timer));
    hud->time->text = std::to_string(secondsLeft) + AdShow::AdFanYi("秒", "sec");
    Tick(secondsLeft);
    if (timer >= 0) return;

    engine::Log::Info("游戏失败时间到");
    hud->time->text = AdShow::AdFanYi("0秒", "0sec");
    // A rescue completed in the last frame has its win panel up already: it stays won.
    WinPanel* win = ui.GetPanel<WinPanel>();
    LostPanel* lost = ui.GetPanel<LostPanel>();
    // Also keeps a lost panel that is already up from being shown again, since this point is
    // reached on each later frame while timerStart stays set.
    if (!win->gameObject()->activeSelf() && !lost->gameObject()->activeSelf()) ui.ShowPanel<LostPanel>();
}

// Called every frame but acts once per displayed second: 9.2 seconds left arrives as 10 and
// sounds, further frames with 10 are dropped, and the next sound comes when the value turns 9.
// Zero and negative values are silent.
void GameController::Tick(int secondsLeft) {
    if (secondsLeft < 1 || secondsLeft > kTickSeconds || secondsLeft == lastTick_) return;
    // Recorded before the panel test, so a second that passes behind a result panel is used up and
    // does not sound later.
    lastTick_ = secondsLeft;
    if (ResultPanels::AnyUp()) return;  // the run is over; the clock only runs on behind the panel
    BKMusic::Instance().PlaySound(kTickSound);
}

// An index outside the list, such as -1, matches no entry and switches them all off.
void GameController::enablelevel(int levelnum) {
    for (int i = 0; i < static_cast<int>(arraylevel.size()); ++i)
        if (arraylevel[i]) arraylevel[i]->SetActive(i == levelnum);
}

void GameController::enablelevel1() {
    engine::Transform* spawn =
        LevelEntry(arraylevelpostion, BrawnManager::Instance().tempLevelId - 1, "arraylevelpostion")->transform();
    playerCar->transform()->SetPosition(spawn->position());
    playerCar->transform()->SetRotation(spawn->rotation());
}

// Level 7 reads kTimeLimits[6], which is 100 seconds.
void GameController::timechange() {
    const int level = BrawnManager::Instance().tempLevelId;
    // The limits come with the level descriptions; a number without a level keeps the scene's value.
    if (level >= 1 && level <= LevelRun::kLevelCount) laptime = LevelRun::kTimeLimits[level - 1];
}

void GameController::ShowKitCanvas(bool visible) {
    if (!kitcanvas) return;
    // Toggles the canvases and not the kitcanvas object, whose own active state stays as it was.
    for (auto* canvas : kitcanvas->GetComponentsInChildren<engine::Canvas>(true)) canvas->SetEnabled(visible);
}

engine::GameObject* GameController::LevelEntry(const std::vector<engine::Ref<engine::GameObject>>& entries, int index,
                                               const char* field) {
    // The range is checked before the entry is read; an empty entry fails like a missing one. The
    // message adds 1 back, so index 10 is reported as level 11.
    if (index < 0 || index >= static_cast<int>(entries.size()) || !entries[index])
        throw std::out_of_range(std::string("GameController.") + field + " has no entry for level " +
                                std::to_string(index + 1));
    return entries[index].Get();
}

}  // namespace game

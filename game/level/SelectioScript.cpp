/*
 * Runs the legacy level select: Start clears the overlays of unlocked levels, two operations flip
 * between its pages, and two leave for another scene. `load` can also be reached by message, as
 * Scene1 does when its slide ends. The level scene is loaded without passing on a level number
 * here.
 */
#include "game/level/SelectioScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/progress/AppConstants.h"
#include "game/progress/BoolPrefs.h"

namespace game {

SIREN_COMPONENT(SelectioScript, engine::NoBase) {
    t.Field("pleaswait", &SelectioScript::pleaswait);
    t.Field("level1", &SelectioScript::level1);
    t.Field("level2", &SelectioScript::level2);
    t.Field("left", &SelectioScript::left);
    t.Field("right", &SelectioScript::right);
    t.Field("locked", &SelectioScript::locked);
    t.Operation("load", &SelectioScript::load);
    t.Operation("backbtn", &SelectioScript::backbtn);
    t.Operation("next", &SelectioScript::next);
    t.Operation("back", &SelectioScript::back);
}

namespace {
constexpr int kLevelScenePosition = 3;
constexpr int kFirstScenePosition = 0;

// Tolerates empty references, so a layout may leave out an arrow, a page or an overlay.
void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}
}  // namespace

// Only ever hides overlays; one for a locked level stays as the layout has it. Level 2 uses entry
// 1, and a list of 10 entries ends the loop after level 10.
void SelectioScript::Start() {
    engine().time().timeScale = 1;
    // Replaces whatever the layout put in the field. The lookup comes before the hide below, and
    // `load` reuses the reference.
    pleaswait = engine::GameObject::Find("loading");
    // Level 1's overlay is the layout's business; a missing flag reads as unlocked.
    for (int level = 2; level <= 15 && level <= static_cast<int>(locked.size()); ++level)
        if (!BoolPrefs::GetBool(AppConstants::CHECK_LEVEL_LOCKED[level - 1])) Show(locked[level - 1], false);
    Show(pleaswait, false);
}

void SelectioScript::load() {
    // Shown before the request, so the notice is up while the scene loads in the background.
    Show(pleaswait, true);
    engine().scenes().LoadSceneAsync(kLevelScenePosition);
}

void SelectioScript::backbtn() { engine().scenes().LoadScene(kFirstScenePosition); }

void SelectioScript::next() {
    Show(left, false);
    Show(right, true);
    Show(level2, true);
    Show(level1, false);
}

// Exact reverse of `next`; a new page element has to be switched in both.
void SelectioScript::back() {
    Show(left, true);
    Show(level1, true);
    Show(level2, false);
    Show(right, false);
}

}  // namespace game

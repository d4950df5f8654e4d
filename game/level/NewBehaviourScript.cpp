/*
 * Turns its object towards the list entry picked by the current level.
 */
#include "game/level/NewBehaviourScript.h"

#include <string>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/progress/BrawnManager.h"

namespace game {

SIREN_COMPONENT(NewBehaviourScript, engine::NoBase) { t.Field("target", &NewBehaviourScript::target); }

void NewBehaviourScript::Update() {
    // Level 1 reads entry 0; `at` throws for level 0 or a level past the list.
    engine::GameObject* site = target.at(static_cast<size_t>(BrawnManager::Instance().tempLevelId - 1)).Get();
    if (site) transform()->LookAt(site->transform()->position());
}

}  // namespace game

#include "game/level/LockInApps.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/progress/AppConstants.h"

namespace game {

SIREN_COMPONENT(LockInApps, engine::NoBase) {}

void LockInApps::Start() {
    auto& prefs = engine().prefs();
    if (prefs.HasKey(AppConstants::IS_FIRST_TIME) && prefs.GetInt(AppConstants::IS_FIRST_TIME) == 1) return;
    // Not flushed: a start that does not find them writes them again.
    prefs.SetInt(AppConstants::IS_FIRST_TIME, 1);
    prefs.SetInt(AppConstants::CHECK_LEVEL_1_LOCKED, 0);
    for (int level = 2; level <= 15; ++level) prefs.SetInt(AppConstants::CHECK_LEVEL_LOCKED[level - 1], 1);
}

}  // namespace game

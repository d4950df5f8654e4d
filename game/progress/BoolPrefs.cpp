/*
 * Maps booleans to integers in the running engine's preference store.
 */
#include "game/progress/BoolPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

namespace game {

void BoolPrefs::SetBool(std::string_view name, bool booleanValue) {
    engine::Engine::Current().prefs().SetInt(name, booleanValue ? 1 : 0);
}

bool BoolPrefs::GetBool(std::string_view name) { return engine::Engine::Current().prefs().GetInt(name) == 1; }

// The default covers a missing key only: a stored 0 or 2 gives false even when defaultValue is
// true.
bool BoolPrefs::GetBool(std::string_view name, bool defaultValue) {
    auto& prefs = engine::Engine::Current().prefs();
    if (!prefs.HasKey(name)) return defaultValue;
    return prefs.GetInt(name) == 1;
}

}  // namespace game

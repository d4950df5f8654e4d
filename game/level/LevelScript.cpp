/*
 * Registers the marker component with the engine, exposing no fields or operations.
 */
#include "game/level/LevelScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(LevelScript, engine::NoBase) {}

}  // namespace game

/*
 * Registers the marker component with the engine, exposing no fields or operations.
 */
#include "game/level/ForcedReset.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(ForcedReset, engine::NoBase) {}

}  // namespace game

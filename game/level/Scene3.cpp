/*
 * Registers a second type name that inherits Scene1's behaviour.
 */
#include "game/level/Scene3.h"

#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(Scene3, Scene1) {}

}  // namespace game

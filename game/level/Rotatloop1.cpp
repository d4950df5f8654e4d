/*
 * Registers the variant, which inherits Start and changes only its numbers.
 */
#include "game/level/Rotatloop1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(Rotatloop1, Rotatloop) {}

}  // namespace game

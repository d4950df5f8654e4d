/*
 * Registers the marker type with no fields or operations of its own.
 */
#include "game/level/AnimeExpTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace game {

SIREN_COMPONENT(AnimeExpTool, engine::NoBase) {}

}  // namespace game

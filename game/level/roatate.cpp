/*
 * Spins an object by a fixed step per Update around its current up axis, so a tilted object turns
 * about its tilted axis.
 */
#include "game/level/roatate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace game {

SIREN_COMPONENT(roatate, engine::NoBase) {}

void roatate::Update() { transform()->RotateAround(transform()->up(), 1); }

}  // namespace game

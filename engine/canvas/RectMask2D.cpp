/*
 * Registers the mask component, which lists no fields of its own.
 */
#include "engine/canvas/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(RectMask2D, NoBase) {}

RectMask2D::~RectMask2D() = default;

}  // namespace engine

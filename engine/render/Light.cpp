/*
 * Binds Light's five fields, its type enum among them, to the text names its component
 * registration uses.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Light, NoBase) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("shadows", &Light::shadows);
}

}  // namespace engine

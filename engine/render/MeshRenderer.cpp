/*
 * Registers MeshRenderer's fields under text names with the component registry; what they hold is
 * turned into draws by RenderService::Collect.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(MeshRenderer, NoBase) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("color", &MeshRenderer::color);
    t.Field("emission", &MeshRenderer::emission);
    t.Field("texture", &MeshRenderer::texture);
    t.Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace engine

/*
 * Registers the component with its texture as the one listed field.
 */
#include "engine/canvas/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(RawImage, Graphic) { t.Field("texture", &RawImage::texture); }

RawImage::~RawImage() = default;

}  // namespace engine

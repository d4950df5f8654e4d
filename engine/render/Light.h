#pragma once
#include "engine/canvas/EnumField.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point };
SIREN_ENUM_FIELD(LightType, "Directional", "Point");

// A directional sun (shining along its transform's forward) or a point light that fades out
// to nothing at `range`. The renderer uses one sun and at most eight point lights a frame; the
// sun casts shadows unless told not to.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    bool shadows = true;
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Draws one generated shape (see Mesh.h for the names) with the lit material of Mesh.h: `color`
// is its base colour, `emission` the light it gives off, and `texture` an optional picture under
// assets/ (resource path without extension).
class MeshRenderer : public Component {
public:
    std::string shape = "box";
    Color color = Color::White();
    Color emission = Color::Black();
    std::string texture;
    bool castShadows = true;
};

}  // namespace engine

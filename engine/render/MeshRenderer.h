#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Draws one generated shape (see Mesh.h for the names) with a flat lit material: a colour and,
// optionally, a picture under assets/ (resource path without extension) multiplied into it.
class MeshRenderer : public Component {
public:
    std::string shape = "box";
    Color color = Color::White();
    std::string texture;
};

}  // namespace engine

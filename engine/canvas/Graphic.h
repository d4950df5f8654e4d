#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// Something drawn on a canvas inside its object's rectangle. Pointer hit tests consider the
// graphics with raycastTarget set.
class Graphic : public Component {
public:
    ~Graphic() override;
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by a button's colour transition; multiplies `color` when drawn, so scripts that set
    // `color` and the button's state do not overwrite each other.
    Color tint = Color::White();

    RectTransform* rectTransform() const;
    // color x tint, with the alpha also multiplied by the fade groups above.
    Color RenderColor() const;
    // Whether a point in screen pixels lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 point) const;
};

}  // namespace engine

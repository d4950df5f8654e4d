#pragma once
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Sprite.h"

namespace engine {

// A picture drawn stretched over the rectangle with a free choice of the part shown (video
// frames, downloaded pictures).
class RawImage : public Graphic {
public:
    ~RawImage() override;
    Asset<Sprite> texture;
    Rect uvRect{0, 0, 1, 1};  // fractions of the picture, origin lower-left
};

}  // namespace engine

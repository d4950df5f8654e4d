#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips everything below its object to its rectangle: nothing outside is drawn or hit (the
// viewport of a scroll view).
class RectMask2D : public Component {
public:
    ~RectMask2D() override;
};

}  // namespace engine

#pragma once
#include "engine/core/Component.h"

namespace engine {

// Stacks the active children of its rectangle top to bottom in hierarchy order, `spacing`
// canvas units apart, the stack as a whole centred on the rectangle's middle; each child keeps
// its own size and its horizontal place. A child that is hidden gives its room to the others, so
// a column whose entries come and go with the channel never shows a hole. Children are anchored
// at the middle of the column's height (their anchored position is what it sets).
class ColumnLayout : public Component {
public:
    float spacing = 0;

    // After the frame's handlers have shown or hidden entries, before the frame is drawn.
    void LateUpdate() override;
};

}  // namespace engine

#pragma once
// Decoration: the swing of Rotatloop the other way, to -70 degrees, with legs of 3 to 10 seconds.
#include "game/level/Rotatloop.h"

namespace game {

class Rotatloop1 : public Rotatloop {
public:
    Rotatloop1() : Rotatloop(-70, 3, 10) {}
};

}  // namespace game

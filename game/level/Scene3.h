#pragma once
// The same intro as Scene1, for the layouts that name it Scene3.
#include "game/level/Scene1.h"

namespace game {

class Scene3 : public Scene1 {};

}  // namespace game

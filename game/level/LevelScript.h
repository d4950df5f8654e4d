#pragma once
// Marks a level's content root in older level layouts; it does nothing by itself.
#include "engine/core/Component.h"

namespace game {

class LevelScript : public engine::Component {};

}  // namespace game

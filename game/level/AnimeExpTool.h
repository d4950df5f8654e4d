#pragma once
// Marks an object of the animation showcase layouts; it does nothing by itself.
#include "engine/core/Component.h"

namespace game {

class AnimeExpTool : public engine::Component {};

}  // namespace game

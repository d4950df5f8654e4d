#pragma once
// Marks an object that older layouts reset by hand; it does nothing by itself.
#include "engine/core/Component.h"

namespace game {

class ForcedReset : public engine::Component {};

}  // namespace game

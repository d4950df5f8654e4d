#pragma once
// The legacy menu's play button: opens the scene at build position 2 unless the in-level flags
// say the menu is not clickable.
#include "engine/core/Component.h"

namespace game {

class MainMenu : public engine::Component {
public:
    void PlayBtnUp();
};

}  // namespace game

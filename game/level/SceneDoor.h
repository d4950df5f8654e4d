#pragma once
// A button that leads to another scene: the fire drill from the main menu, and back home from the
// drill. With `onlyOverPanel` set the button shows only while that panel is the one panel up, so
// it never sits over a shop or a reward notice; `hidePanel` is closed on the way out.
#include <string>

#include "engine/canvas/Button.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SceneDoor : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    std::string scene;
    std::string hidePanel;
    std::string onlyOverPanel;

    void Awake() override;
    void Update() override;
    void Open();

private:
    bool OnlyPanelUp() const;
};

}  // namespace game

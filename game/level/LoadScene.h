#pragma once
// Entry of the loading scene into a level: clears what the previous scene left on the canvas,
// plays the loading panel and then loads the level scene.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class LoadScene : public engine::Component {
public:
    void Start() override;
};

// What both loading scenes do first: normal speed, the panels of the menu and of a level run
// hidden (panels outlive scenes), then the loading panel, which calls `then` at its end.
void PlayLoadingScreen(engine::Engine& engine, std::function<void()> then);

}  // namespace game

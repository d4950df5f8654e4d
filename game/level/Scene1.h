#pragma once
// A short intro: the vehicle slides into place in one second while the waiting character is
// swapped for the other one. When the slide ends, every `load` operation on this object runs
// (the legacy level select has one).
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class Scene1 : public engine::Component {
public:
    engine::Ref<engine::GameObject> car;
    engine::Ref<engine::GameObject> man;
    engine::Ref<engine::GameObject> man2;

    void Start() override;

private:
    engine::Coroutine Intro();
};

}  // namespace game

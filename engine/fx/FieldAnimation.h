#pragma once
// A layout's animation of one number: moves a serialised float field of a component from `from`
// to `to` over `duration` seconds of game time, after `delay`, and then holds it. A scene's sound
// fade-in, a light coming up.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class FieldAnimation : public Component {
public:
    Ref<GameObject> target;  // empty: this object
    std::string component;   // registered type name on the target
    std::string field;
    float from = 0;
    float to = 1;
    float duration = 1;
    float delay = 0;

    void Start() override;
    void Update() override;

private:
    void Apply(float value);
    float elapsed_ = 0;
};

}  // namespace engine

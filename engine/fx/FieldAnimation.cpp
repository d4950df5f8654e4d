/*
 * Animates a float field found by name through the type registry. Update turns elapsed game time
 * into a value and Apply looks the component up afresh and writes it, every frame, even after the
 * end, so other writes to the field are overridden.
 */
#include "engine/fx/FieldAnimation.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(FieldAnimation, NoBase) {
    t.Field("target", &FieldAnimation::target);
    t.Field("component", &FieldAnimation::component);
    t.Field("field", &FieldAnimation::field);
    t.Field("from", &FieldAnimation::from);
    t.Field("to", &FieldAnimation::to);
    t.Field("duration", &FieldAnimation::duration);
    t.Field("delay", &FieldAnimation::delay);
}

// Shows the start value at once, before any delay has passed.
void FieldAnimation::Start() { Apply(from); }

void FieldAnimation::Update() {
    elapsed_ += engine().time().deltaTime;
    // With delay 1 and duration 2, 2 seconds elapsed gives 0.5. A zero duration jumps to the end
    // once the delay is over, avoiding a division by zero.
    float t = duration > 0 ? std::clamp((elapsed_ - delay) / duration, 0.0f, 1.0f) : (elapsed_ >= delay ? 1.0f : 0.0f);
    Apply(from + (to - from) * t);
}

void FieldAnimation::Apply(float value) {
    GameObject* object = target ? target.Get() : gameObject();
    for (auto& c : object->components()) {
        const TypeInfo* type = Registry::Instance().Of(c.get());
        if (!type || !type->IsA(component)) continue;
        const FieldInfo* info = type->FindField(field);
        if (!info) throw std::invalid_argument(component + " has no field '" + field + "'");
        info->apply(c.get(), nlohmann::json(value), FieldContext{});
        return;
    }
    throw std::invalid_argument("no " + component + " on " + object->name());
}

}  // namespace engine

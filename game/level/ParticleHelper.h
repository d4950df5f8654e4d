#pragma once
// One emitter and one light of a fire, and how far each of their four varying quantities (the
// emitter's start-colour alpha and emission rate, the light's intensity and range) may grow and
// weaken. A step reads the quantity, moves it if it is still short of its bound, and writes it
// back unclamped: one step may pass the bound, after which that direction does nothing more.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Light.h"

namespace game {

struct ParticleHelper {
    engine::Ref<engine::ParticleEmitter> part;
    engine::Ref<engine::Light> light;
    bool varyAlpha = false;
    bool varyEmission = false;
    bool varyIntensity = false;
    bool varyRange = false;

    float minAlpha = 0, maxAlpha = 1;
    float alphaIncreaseRate = 0, alphaDecreaseRate = 0;
    float alphaVariation = 0;  // upper end of the random extra of a growth step
    float minEmission = 0, maxEmission = 0;
    float emissionIncreaseRate = 0, emissionDecreaseRate = 0;
    float emissionVariation = 0;
    float minIntensity = 0, maxIntensity = 0;
    float intensityIncreaseRate = 0, intensityDecreaseRate = 0;
    float intensityVariation = 0;
    float minRange = 0, maxRange = 0;
    float rangeIncreaseRate = 0, rangeDecreaseRate = 0;
    float rangeVariation = 0;

    // Each step uses the frame's game time; growth adds a random extra in [0, variation].
    void IncreaseAlpha();
    void DecreaseAlpha();
    void IncreaseEmission();
    void DecreaseEmission();
    void IncreaseIntensity();
    void DecreaseIntensity();
    void IncreaseRange();
    void DecreaseRange();
};

}  // namespace game

namespace engine {

// In a layout a helper is an object of its field names; `part` and `light` are object paths.
template <>
struct FieldCodec<game::ParticleHelper> {
    static game::ParticleHelper Read(const nlohmann::json& j, const FieldContext& context);
    static std::string Text(const game::ParticleHelper& helper);
};

}  // namespace engine

/*
 * Moves the brightness and size of a fire in small steps and reads its settings from a layout. The
 * eight steps share two rules, one for growth and one for weakening, and do nothing when their
 * emitter or light is missing. No step consults the `vary` flags, so that choice lies with the
 * caller. The codec at the end fills a helper from JSON and gives a short text form.
 */
#include "game/level/ParticleHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {
namespace {

// The two step rules every quantity follows, over the frame that just ran.
float Grown(engine::Engine& engine, float value, float max, float rate, float variation) {
    // The random extra is added once per call and is not scaled by frame time. With value 0.95,
    // max 1, rate 0.5, deltaTime 0.02 and variation 0.1, the result lies between 0.96 and 1.06.
    // Once the value has reached max it is returned as it is, and no random number is drawn.
    return value < max ? value + rate * engine.time().deltaTime + engine.random().Range(0.0f, variation) : value;
}
// The rate is subtracted, so layouts give it as a positive number. From 0.1 with min 0, rate 10
// and deltaTime 0.02 the result is -0.1, and the next call leaves it there.
float Weakened(engine::Engine& engine, float value, float min, float rate) {
    return value > min ? value - rate * engine.time().deltaTime : value;
}

}  // namespace

// A helper is a plain struct without an engine of its own, so the steps reach time and random
// numbers through the emitter or light they change.
void ParticleHelper::IncreaseAlpha() {
    if (part)
        part->startColor.a = Grown(part->engine(), part->startColor.a, maxAlpha, alphaIncreaseRate, alphaVariation);
}

void ParticleHelper::DecreaseAlpha() {
    if (part) part->startColor.a = Weakened(part->engine(), part->startColor.a, minAlpha, alphaDecreaseRate);
}

void ParticleHelper::IncreaseEmission() {
    if (part)
        part->emissionRate =
            Grown(part->engine(), part->emissionRate, maxEmission, emissionIncreaseRate, emissionVariation);
}

void ParticleHelper::DecreaseEmission() {
    if (part) part->emissionRate = Weakened(part->engine(), part->emissionRate, minEmission, emissionDecreaseRate);
}

void ParticleHelper::IncreaseIntensity() {
    if (light)
        light->intensity =
            Grown(light->engine(), light->intensity, maxIntensity, intensityIncreaseRate, intensityVariation);
}

void ParticleHelper::DecreaseIntensity() {
    if (light) light->intensity = Weakened(light->engine(), light->intensity, minIntensity, intensityDecreaseRate);
}

void ParticleHelper::IncreaseRange() {
    if (light) light->range = Grown(light->engine(), light->range, maxRange, rangeIncreaseRate, rangeVariation);
}

void ParticleHelper::DecreaseRange() {
    if (light) light->range = Weakened(light->engine(), light->range, minRange, rangeDecreaseRate);
}

}  // namespace game

namespace engine {

// A key absent from the layout keeps the default of the struct. A flag or number key holding an
// incompatible JSON type makes `value` throw instead of falling back.
game::ParticleHelper FieldCodec<game::ParticleHelper>::Read(const nlohmann::json& j, const FieldContext& context) {
    game::ParticleHelper h;
    if (auto it = j.find("part"); it != j.end()) h.part = FieldCodec<Ref<ParticleEmitter>>::Read(*it, context);
    if (auto it = j.find("light"); it != j.end()) h.light = FieldCodec<Ref<Light>>::Read(*it, context);
    auto flag = [&](const char* key, bool& out) { out = j.value(key, out); };
    auto number = [&](const char* key, float& out) { out = j.value(key, out); };
    flag("varyAlpha", h.varyAlpha);
    flag("varyEmission", h.varyEmission);
    flag("varyIntensity", h.varyIntensity);
    flag("varyRange", h.varyRange);
    number("minAlpha", h.minAlpha);
    number("maxAlpha", h.maxAlpha);
    number("alphaIncreaseRate", h.alphaIncreaseRate);
    number("alphaDecreaseRate", h.alphaDecreaseRate);
    number("alphaVariation", h.alphaVariation);
    number("minEmission", h.minEmission);
    number("maxEmission", h.maxEmission);
    number("emissionIncreaseRate", h.emissionIncreaseRate);
    number("emissionDecreaseRate", h.emissionDecreaseRate);
    number("emissionVariation", h.emissionVariation);
    number("minIntensity", h.minIntensity);
    number("maxIntensity", h.maxIntensity);
    number("intensityIncreaseRate", h.intensityIncreaseRate);
    number("intensityDecreaseRate", h.intensityDecreaseRate);
    number("intensityVariation", h.intensityVariation);
    number("minRange", h.minRange);
    number("maxRange", h.maxRange);
    number("rangeIncreaseRate", h.rangeIncreaseRate);
    number("rangeDecreaseRate", h.rangeDecreaseRate);
    number("rangeVariation", h.rangeVariation);
    return h;
}

// Names only the two references, so helpers that differ just in bounds or rates give the same
// text.
std::string FieldCodec<game::ParticleHelper>::Text(const game::ParticleHelper& h) {
    return "ParticleHelper(" + FieldCodec<Ref<ParticleEmitter>>::Text(h.part) + ", " +
           FieldCodec<Ref<Light>>::Text(h.light) + ")";
}

}  // namespace engine

#pragma once
// The particle module of an engine: `engine.Service<ParticleService>()`. Once per frame, after
// Update, coroutines and delayed calls, it moves every live emitter by the frame's game time and
// then hands out that frame's collision reports.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;
class ParticleEmitter;

class ParticleService {
public:
    explicit ParticleService(Engine& engine);
    ~ParticleService();
    ParticleService(const ParticleService&) = delete;
    ParticleService& operator=(const ParticleService&) = delete;

    // Emitters register while enabled.
    void Add(ParticleEmitter* emitter);
    void Remove(ParticleEmitter* emitter);

    // One frame of `seconds` for every emitter, then the reports.
    void Step(float seconds);

private:
    void SyncPhysics();
    void Report(ParticleEmitter* emitter);

    Engine& engine_;
    std::vector<Ref<ParticleEmitter>> emitters_;
    int system_ = 0;
};

}  // namespace engine

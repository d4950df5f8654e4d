#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace enginetest {

// The smallest running engine: a fresh Engine per test, frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    engine::Engine engine;
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        Frames(n, dt);
    }
};

}  // namespace enginetest

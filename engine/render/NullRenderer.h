#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// The headless backend: draws nothing, counts frames and keeps the last frame's draw lists so
// tests can see what would have been drawn.
class NullRenderer : public Renderer {
public:
    void Draw(const RenderFrame& frame) override {
        ++frameCount;
        lastFrame = frame;
    }
    long long frameCount = 0;
    RenderFrame lastFrame;
};

}  // namespace engine

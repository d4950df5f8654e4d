#pragma once

namespace engine {

// The engine's clocks. Game time advances by real time times `timeScale`; unscaled values follow
// real time. Set by the frame loop only; everyone else reads.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0;          // game seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start
    double timeSinceLevelLoad = 0;
    long long frameCount = 0;
    float fixedDeltaTime = 1.0f / 50.0f;  // physics step, game time
    double fixedTime = 0;
    // Cap on game seconds taken in one frame, so a stalled frame does not launch a spiral of
    // physics steps.
    float maximumDeltaTime = 1.0f / 3.0f;

    // How far game time has gone past the last fixed step, as a share of a step (0 up to 1).
    float fixedStepFraction() const {
        float share = static_cast<float>((time - fixedTime) / fixedDeltaTime);
        return share < 0 ? 0 : share > 1 ? 1 : share;
    }
};

}  // namespace engine

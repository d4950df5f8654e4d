#pragma once
// The loop that runs the game's frames: the platform's events, one engine frame, the picture
// shown, the rest of the frame waited out. The window, the headless game, the scenario runner,
// a watched scenario, the autoplay and the front-end benchmark all run their frames here; each
// fills in the parts it has.
#include <chrono>
#include <functional>

#include "engine/core/Frame.h"

namespace engine {

class Engine;

// Where the frames go on a screen: a window, or a render target shown in one.
class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    // Before the engine frame draws.
    virtual void BeforeFrame() {}
    // After it: the picture is shown.
    virtual void Show() = 0;
};

class RunLoop {
public:
    explicit RunLoop(Engine& engine);

    // Pumps the platform's events; false stops the loop (a closed window, a host that quits)
    // before the frame runs.
    std::function<bool()> events;
    // Just before the engine frame, with its length (a local clock moved on with the frames).
    std::function<void(float seconds)> beforeTick;
    // Nothing is shown without one.
    FrameOutput* output = nullptr;
    // Measured frames take the real time since the last one (capped at kLongestFrame, so a dragged
    // window or a breakpoint does not throw the game ahead); fixed ones take kFrameSeconds each.
    enum class Timing { Fixed, Measured };
    Timing timing = Timing::Fixed;
    float fixedSeconds = kFrameSeconds;
    // Waits out the rest of kFrameLength after each frame rather than run as fast as it computes,
    // except for the first `unpacedFirstFrames`.
    bool paced = false;
    int unpacedFirstFrames = 0;

    static constexpr float kLongestFrame = 0.1f;

    // One frame; false (and no frame) when the events say stop.
    bool Frame();
    // Frames until the events say stop.
    void Run();
    float lastFrameSeconds() const { return lastFrameSeconds_; }

private:
    using Clock = std::chrono::steady_clock;
    void Pace();

    Engine& engine_;
    Clock::time_point lastFrame_;
    Clock::time_point nextFrame_;
    bool started_ = false;
    long long frames_ = 0;
    float lastFrameSeconds_ = 0;
};

}  // namespace engine

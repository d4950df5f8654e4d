/*
 * Runs one frame at a time in a fixed order: events, frame length, the hook, the engine tick, the
 * picture, then the optional wait. Events come first so that a stop leaves nothing half done.
 */
#include "engine/platform/RunLoop.h"

#include <algorithm>
#include <thread>

#include "engine/core/Engine.h"

namespace engine {

RunLoop::RunLoop(Engine& engine) : engine_(engine) {}

bool RunLoop::Frame() {
    if (events && !events()) return false;
    auto now = Clock::now();
    if (!started_) {
        started_ = true;
        // With no earlier frame to measure from, a measured first frame has length 0.
        lastFrame_ = nextFrame_ = now;
    }
    float seconds = fixedSeconds;
    if (timing == Timing::Measured) {
        seconds = std::min(std::chrono::duration<float>(now - lastFrame_).count(), kLongestFrame);
        lastFrame_ = now;
    }
    lastFrameSeconds_ = seconds;
    if (beforeTick) beforeTick(seconds);
    if (output) output->BeforeFrame();
    engine_.Tick(seconds);
    if (output) output->Show();
    if (paced && ++frames_ > unpacedFirstFrames) Pace();
    return true;
}

void RunLoop::Run() {
    while (Frame()) {
    }
}

void RunLoop::Pace() {
    // Counted from the last deadline, not from now, so a late wake-up shortens the next wait.
    nextFrame_ += kFrameLength;
    auto now = Clock::now();
    if (nextFrame_ < now) nextFrame_ = now;  // behind: catch up rather than rush
    std::this_thread::sleep_until(nextFrame_);
}

}  // namespace engine

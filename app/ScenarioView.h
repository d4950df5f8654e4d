#pragma once
// Scenario runs (scripts and the autoplay) drawn with the real renderer. The runner sets the
// screen size itself, so frames are drawn into a target of the screen's size and shown
// stretched in the window.
#include <chrono>
#include <filesystem>
#include <memory>

namespace engine {
class Engine;
class GlRenderTarget;
class Window;
}  // namespace engine

namespace app {

class ScenarioView {
public:
    enum class Pace {
        // Every frame drawn and shown at 60 per second, for someone watching.
        Watched,
        // Frames run as fast as they compute and nothing is drawn until Shot.
        Unwatched,
    };
    ScenarioView(engine::Engine& engine, engine::Window& window, Pace pace);
    ~ScenarioView();
    ScenarioView(const ScenarioView&) = delete;
    ScenarioView& operator=(const ScenarioView&) = delete;

    // Draws the game as it stands and writes it as PNG; false (with a log line) on failure.
    bool Shot(const std::filesystem::path& file);
    bool closeRequested() const { return closeRequested_; }

private:
    void BindTarget();
    void Present();

    engine::Engine& engine_;
    engine::Window& window_;
    std::unique_ptr<engine::GlRenderTarget> target_;
    int frameStart_ = 0, frameEnd_ = 0;
    std::chrono::steady_clock::time_point nextFrame_;
    bool closeRequested_ = false;
};

}  // namespace app

#pragma once
// Scenario runs (scripts and the autoplay) drawn with the real renderer. The runner sets the
// screen size itself, so frames are drawn into a target of the screen's size and shown
// stretched in the window.
#include <filesystem>
#include <memory>

#include "engine/platform/RunLoop.h"

namespace engine {
class Engine;
class GlRenderTarget;
class Window;
}  // namespace engine

namespace app {

class ScenarioView : public engine::FrameOutput {
public:
    enum class Pace {
        // Every frame drawn and shown at 60 per second, for someone watching.
        Watched,
        // Frames run as fast as they compute and nothing is drawn until Shot.
        Unwatched,
    };
    // Watched, it becomes the output of the loop the frames run in.
    ScenarioView(engine::Engine& engine, engine::RunLoop& loop, engine::Window& window, Pace pace);
    ~ScenarioView() override;
    ScenarioView(const ScenarioView&) = delete;
    ScenarioView& operator=(const ScenarioView&) = delete;

    // Draws the game as it stands and writes it as PNG; false (with a log line) on failure.
    bool Shot(const std::filesystem::path& file);
    bool closeRequested() const { return closeRequested_; }

    void BeforeFrame() override;
    void Show() override;

private:
    void BindTarget();

    engine::Engine& engine_;
    engine::RunLoop& loop_;
    engine::Window& window_;
    std::unique_ptr<engine::GlRenderTarget> target_;
    bool watched_ = false;
    bool closeRequested_ = false;
};

}  // namespace app

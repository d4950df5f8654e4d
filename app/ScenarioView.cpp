#include "app/ScenarioView.h"

#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"

namespace app {

ScenarioView::ScenarioView(engine::Engine& engine, engine::Window& window, Pace pace)
    : engine_(engine), window_(window), nextFrame_(std::chrono::steady_clock::now()) {
    // Unwatched, nothing is drawn until Shot: frames cost only the game itself.
    if (pace == Pace::Unwatched) return;
    auto& render = engine_.Service<engine::RenderService>();
    render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    frameStart_ = engine_.AddSystem(engine::FramePhase::FrameStart, [this] { BindTarget(); });
    frameEnd_ = engine_.AddSystem(engine::FramePhase::FrameEnd, [this] { Present(); });
}

ScenarioView::~ScenarioView() {
    if (frameStart_) engine_.RemoveSystem(frameStart_);
    if (frameEnd_) engine_.RemoveSystem(frameEnd_);
    // The GL objects go while their context is still there.
    engine_.Service<engine::RenderService>().SetRenderer(nullptr);
    target_.reset();
}

void ScenarioView::BindTarget() {
    auto& screen = engine_.Service<engine::Screen>();
    if (!target_ || target_->width() != screen.width() || target_->height() != screen.height())
        target_ = std::make_unique<engine::GlRenderTarget>(screen.width(), screen.height());
    target_->Bind();
}

void ScenarioView::Present() {
    if (!target_ || closeRequested_) return;
    target_->PresentToWindow(window_.drawableWidth(), window_.drawableHeight());
    window_.SwapBuffers();
    if (window_.CloseRequested()) {
        // The script cannot be cut short; what is left of it runs at once, undrawn.
        closeRequested_ = true;
        engine_.Service<engine::RenderService>().SetRenderer(nullptr);
        return;
    }
    nextFrame_ += std::chrono::microseconds(16667);
    auto now = std::chrono::steady_clock::now();
    if (nextFrame_ < now) nextFrame_ = now;  // behind: catch up rather than rush
    std::this_thread::sleep_until(nextFrame_);
}

bool ScenarioView::Shot(const std::filesystem::path& file) {
    auto& render = engine_.Service<engine::RenderService>();
    if (!frameStart_) render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    BindTarget();
    render.RenderNow();
    bool written = engine::WritePng(target_->Read(), file);
    target_->Unbind();
    return written;
}

}  // namespace app

#include "app/ScenarioView.h"

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"

namespace app {

ScenarioView::ScenarioView(engine::Engine& engine, engine::RunLoop& loop, engine::Window& window, Pace pace)
    : engine_(engine), loop_(loop), window_(window) {
    // Unwatched, nothing is drawn until Shot: frames cost only the game itself.
    if (pace == Pace::Unwatched) return;
    watched_ = true;
    auto& render = engine_.Service<engine::RenderService>();
    render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    loop_.output = this;
    loop_.paced = true;
}

ScenarioView::~ScenarioView() {
    if (loop_.output == this) {
        loop_.output = nullptr;
        loop_.paced = false;
    }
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

void ScenarioView::BeforeFrame() { BindTarget(); }

void ScenarioView::Show() {
    if (!target_ || closeRequested_) return;
    target_->PresentToWindow(window_.drawableWidth(), window_.drawableHeight());
    window_.SwapBuffers();
    if (window_.CloseRequested()) {
        // The script cannot be cut short; what is left of it runs at once, undrawn.
        closeRequested_ = true;
        engine_.Service<engine::RenderService>().SetRenderer(nullptr);
        loop_.output = nullptr;
        loop_.paced = false;
    }
}

bool ScenarioView::Shot(const std::filesystem::path& file) {
    auto& render = engine_.Service<engine::RenderService>();
    if (!watched_) render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    BindTarget();
    render.RenderNow();
    bool written = engine::WritePng(target_->Read(), file);
    target_->Unbind();
    return written;
}

}  // namespace app

#include "app/WindowedGame.h"

#include <iostream>
#include <string>

#include "app/DesktopSession.h"
#include "app/HostOverlay.h"
#include "app/KeyboardDriving.h"
#include "app/PanelKeys.h"
#include "app/Options.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/RunLoop.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "game/Boot.h"
#include "game/host/KPP.h"

namespace app {
namespace {

// The first frames go out unpaced: they bring up the first screen (the consent dialog on a fresh
// install), and waiting between them only delays the player's first sight of the game.
constexpr int kUnpacedFirstFrames = 3;

// The audio device opens once the first screen is on the window: opening it takes about as long
// as drawing that screen, and whatever the game starts playing before then carries over to it.
constexpr int kFramesBeforeAudio = 2;

// Developer mode says when the consent dialog first reaches the screen: the cold-start figure of
// scripts/bench is taken from that line.
class FirstConsentFrame {
public:
    // The dialog is drawn by the frame that starts with it up (a scene loads at a frame's end,
    // after that frame was drawn).
    void BeforeFrame() {
        auto* gate = engine::FindObjectOfType<game::KPP>();
        up_ = gate && gate->ppView && gate->ppView->activeInHierarchy();
    }
    void AfterFrame() {
        if (said_ || !up_) return;
        said_ = true;
        std::cout << "siren: consent dialog drawn" << std::endl;
    }

private:
    bool up_ = false, said_ = false;
};

class FpsTitle {
public:
    void Frame(float seconds, engine::Window& window) {
        elapsed_ += seconds, ++frames_;
        if (elapsed_ < 1) return;
        window.SetTitle("Siren  [dev]  " + std::to_string(static_cast<int>(frames_ / elapsed_ + 0.5)) + " fps");
        elapsed_ = 0, frames_ = 0;
    }

private:
    float elapsed_ = 0;
    int frames_ = 0;
};

// The shot is taken instead of the swap of the frame that reaches its time. The frames before the
// first scene has loaded draw nothing of the game and are not put on the window: a swap costs
// about as much as a frame of the first screen.
class WindowOutput : public engine::FrameOutput {
public:
    WindowOutput(engine::Engine& engine, engine::Window& window, const Options& options)
        : engine_(engine), window_(window), options_(options) {}
    void BeforeFrame() override { blank_ = engine_.scenes().activeScene().handle == 0; }
    void Show() override {
        if (options_.screenshot && played >= options_.screenshotAfter) {
            bool written = window_.Screenshot(*options_.screenshot);
            if (written) std::cout << "siren: wrote " << *options_.screenshot << "\n";
            status = written ? 0 : 1;
            done = true;
            return;
        }
        if (!blank_) window_.SwapBuffers();
    }
    double played = 0;
    int status = 0;
    bool done = false;

private:
    engine::Engine& engine_;
    engine::Window& window_;
    const Options& options_;
    bool blank_ = false;
};

}  // namespace

int RunWindowedGame(const Options& options, engine::Window& window) {
    DesktopHost host(HostSettingsFor(options, /*windowed=*/true));  // before the engine: objects may call it as they go
    engine::Engine engine;
    OpenPreferences(engine, options);
    engine.developerMode = options.dev;
    if (auto language = engine::PreferredLanguage()) engine.Service<engine::SystemLanguage>().Set(*language);

    auto& render = engine.Service<engine::RenderService>();
    render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));

    engine::SdlPlatform platform(engine, window);
    KeyboardDriving keyboard(engine);
    PanelKeys panels(engine);
    platform.onKey = [&keyboard, &panels](const char* key, bool down) {
        keyboard.OnKey(key, down);
        panels.OnKey(key, down);
    };

    UseDesktopHost(engine, host);
    bool chinese = engine.Service<engine::SystemLanguage>().language() != engine::Language::English;
    HostOverlay::Create(host, chinese);

    int status = 0;
    try {
        game::Boot(engine);
    } catch (const std::exception& e) {
        std::cerr << "siren: " << e.what() << "\n";
        status = 1;
    }

    WindowOutput output(engine, window, options);

    FpsTitle title;
    FirstConsentFrame consent;
    engine::RunLoop loop(engine);
    loop.timing = engine::RunLoop::Timing::Measured;
    // Without vsync the loop waits out the rest of the frame rather than spin the CPU.
    loop.paced = !window.vsync();
    loop.unpacedFirstFrames = kUnpacedFirstFrames;
    loop.output = &output;
    loop.events = [&] { return !output.done && platform.PumpEvents() && !host.QuitRequested(); };
    loop.beforeTick = [&](float seconds) {
        output.played += seconds;
        if (options.dev) consent.BeforeFrame();
    };
    int frames = 0;
    while (status == 0 && loop.Frame()) {
        if (output.done) break;
        if (options.dev) {
            title.Frame(loop.lastFrameSeconds(), window);
            consent.AfterFrame();
        }
        if (++frames == kFramesBeforeAudio) engine.Service<engine::AudioService>().UseDevice();
    }
    if (status == 0) status = output.status;
    // The GL objects go while their context is still there.
    render.SetRenderer(nullptr);
    return status;
}

}  // namespace app

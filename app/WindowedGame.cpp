#include "app/WindowedGame.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "app/DesktopSession.h"
#include "app/HostOverlay.h"
#include "app/KeyboardDriving.h"
#include "app/PanelKeys.h"
#include "app/Options.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderService.h"
#include "game/Boot.h"
#include "game/host/KPP.h"

namespace app {
namespace {

// A frame that took longer (a dragged window, a breakpoint) counts as this long, so the game
// does not jump ahead.
constexpr float kLongestFrame = 0.1f;
// Without vsync the loop waits out the rest of a 60 Hz frame rather than spin the CPU.
constexpr auto kPacedFrame = std::chrono::microseconds(16667);
// The first frames go out unpaced: they bring up the first screen (the consent dialog on a fresh
// install), and waiting between them only delays the player's first sight of the game.
constexpr int kUnpacedFirstFrames = 3;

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

}  // namespace

int RunWindowedGame(const Options& options, engine::Window& window) {
    engine::DesktopHost host(HostSettingsFor(options, /*windowed=*/true));  // before the engine: objects may call it as they go
    engine::Engine engine;
    OpenPreferences(engine, options);
    engine.developerMode = options.dev;
    if (auto language = engine::PreferredLanguage()) engine.Service<engine::SystemLanguage>().Set(*language);

    auto& render = engine.Service<engine::RenderService>();
    render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
    engine.Service<engine::AudioService>().UseDevice();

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

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const bool paced = !window.vsync();
    double played = 0;
    int frames = 0;
    FpsTitle title;
    FirstConsentFrame consent;
    while (status == 0 && platform.PumpEvents() && !host.QuitRequested()) {
        auto now = Clock::now();
        float seconds = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
        last = now;
        if (options.dev) consent.BeforeFrame();
        engine.Tick(seconds);
        played += seconds;
        if (options.screenshot && played >= options.screenshotAfter) {
            bool written = window.Screenshot(*options.screenshot);
            if (written) std::cout << "siren: wrote " << *options.screenshot << "\n";
            status = written ? 0 : 1;
            break;
        }
        window.SwapBuffers();
        if (paced && ++frames > kUnpacedFirstFrames) std::this_thread::sleep_until(now + kPacedFrame);
        if (options.dev) {
            title.Frame(seconds, window);
            consent.AfterFrame();
        }
    }
    // The GL objects go while their context is still there.
    render.SetRenderer(nullptr);
    return status;
}

}  // namespace app

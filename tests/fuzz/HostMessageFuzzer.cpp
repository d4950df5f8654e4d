// Feeds arbitrary host messages to the receiver while a request of every kind is pending.
// Input: the message name, a line break, then the payload (the rest of the input, any bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/HostDelivery.h"

namespace {

class Camera final : public game::MainCameraView {
public:
    float size = 5;
    bool orthographic() const override { return true; }
    float orthographicSize() const override { return size; }
    void SetOrthographicSize(float value) override { size = value; }
};

void RequestEverything() {
    using game::ClientIdeSystem;
    // Callbacks that ask again exercise an answer arriving while its own request is replaced.
    ClientIdeSystem::Control("ADShowVideo", "Coins", true, [](bool ok) {
        if (ok) ClientIdeSystem::Control("ADShowVideo", "Brawns", true, [](bool) {});
    });
    ClientIdeSystem::Control("onChannelInfo", [](game::ChannelObj c) {
        if (c.showExit) ClientIdeSystem::Control("onChannelInfo", [](game::ChannelObj) {});
    });
    ClientIdeSystem::Control("onChannelInfo", [](game::ChannelObj) {});
    for (int slot = 1; slot <= 3; ++slot)
        ClientIdeSystem::Control("CustomizeImg", slot, [](game::Picture p) {
            if (p && p->pixels && !p->pixels->rgba.empty()) (void)p->pixels->rgba.back();
        });
    ClientIdeSystem::Control("YinSiZhengCeVal", [](std::string text) { (void)text.size(); });
    ClientIdeSystem::Control("onAbPath", [](std::vector<std::string> paths) { (void)paths.size(); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every failing message writes a line; the console would cost more than the message.
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(100));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    auto cut = input.find('\n');
    std::string name = input.substr(0, cut);
    std::string payload = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    engine::Engine engine;
    engine::ScriptedHost host;
    host.Reset();
    game::UseScriptedHost(engine, host);
    engine.scenes().SetBuildList({"FuzzScene", "KPrivacyPolicy"});

    Camera camera;
    auto& hooks = engine.Service<game::ReceiverHooks>();
    hooks.mainCamera = [&camera]() -> game::MainCameraView* { return &camera; };
    hooks.showNativeAd = [](const std::string& p) {
        return p.empty() ? game::NativeAdResult::NoRecord : game::NativeAdResult::Shown;
    };

    auto* ui = engine::GameObject::Create("UI", nullptr, true);
    ui->AddComponent<engine::Canvas>();
    ui->AddComponent<engine::CanvasScaler>();

    auto* receiver = engine::GameObject::Create("ClientIdeMessage")->AddComponent<game::ClientIdeMessage>();
    for (int i = 0; i < 2; ++i)
        receiver->customizeImgArr.push_back({"Default", engine::Sprite::FromImage(engine::Image{1, 1, {1, 2, 3, 4}})});
    RequestEverything();

    auto& inbox = engine.Service<game::HostDelivery>().inbox();
    inbox.Post(name, payload);
    engine.Tick(1.0f / 60.0f);
    // The same message again, now that some requests are answered and others re-asked.
    inbox.Post(name, payload);
    engine.Tick(1.0f / 60.0f);
    engine.Tick(1.0f / 60.0f);
    return 0;
}

#pragma once
// What the phone's host would put over the game, drawn by the windowed app for the desktop
// host: a reward video as a full-screen overlay with its countdown and a skip button, alerts as
// toasts, and the privacy policy and more games as info cards with an OK button. It lives on a
// canvas of its own above every game panel and survives scene loads.
#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

class DesktopHost;

class HostOverlay : public engine::Component {
public:
    // Builds the overlay canvas and hooks it to the host's calls. The host must outlive it.
    static HostOverlay* Create(DesktopHost& host, bool chinese);

    static constexpr float kToastSeconds = 2.5f;

    void Update() override;

    void ShowToast(const std::string& text);
    void ShowInfo(const std::string& title, const std::string& body);

    bool videoShown() const;
    bool infoShown() const;
    // Oldest first.
    std::vector<std::string> toastTexts() const;
    engine::Button* skipButton() const { return skipBtn_.Get(); }
    engine::Button* infoOkButton() const { return infoOk_.Get(); }
    engine::Text* countdownText() const { return countdown_.Get(); }
    engine::Text* infoTitleText() const { return infoTitle_.Get(); }
    engine::Text* infoBodyText() const { return infoBody_.Get(); }

private:
    struct Toast {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::CanvasGroup> fade;
        std::string text;
        float age = 0;
    };
    void OnDestroy() override;
    void OnHostCall(const std::string& method, const std::string& argument);
    void BuildVideo();
    void BuildInfo();
    void UpdateVideo();
    void UpdateToasts(float realSeconds);
    const char* Say(const char* english, const char* chinese) const { return chinese_ ? chinese : english; }

    DesktopHost* host_ = nullptr;
    bool chinese_ = false;
    engine::Ref<engine::GameObject> video_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::ui::Image> progress_;
    engine::Ref<engine::Button> skipBtn_;
    engine::Ref<engine::GameObject> info_;
    engine::Ref<engine::Text> infoTitle_, infoBody_;
    engine::Ref<engine::Button> infoOk_;
    engine::Ref<engine::GameObject> toastStack_;
    std::vector<Toast> toasts_;
};

}  // namespace app

#pragma once
// The splash after the privacy gate: the host's custom start picture over the template's own
// background, a progress bar of two stages, then off to the main menu scene.
#include <functional>

#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BasePanel.h"

namespace game {

class StartPanel : public BasePanel {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::ui::Image> bgImg;
    engine::Ref<engine::ui::Image> fillImg;
    engine::Ref<engine::Text> loadText;
    // Seconds per progress stage.
    float loadSpeed = 1.0f;

    void Init() override;
    // Shows at once, without the base fade-in.
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    // The host's answer to the start picture request; nothing usable keeps the template's own.
    void OnStartPicture(Picture picture);
    engine::Coroutine SliderUpdate();
    void GoMain();
};

}  // namespace game

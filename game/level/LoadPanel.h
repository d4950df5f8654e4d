#pragma once
// The loading screen between the menu and a level: the host's loading picture (or the
// template's own), then a progress bar of two timed steps, then the caller's scene change.
#include <functional>

#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BasePanel.h"

namespace game {

class LoadPanel : public BasePanel {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::ui::Image> bgImg;
    engine::Ref<engine::ui::Image> fillImg;
    engine::Ref<engine::Text> loadText;
    // Seconds per progress step.
    float loadSpeed = 1.0f;
    // Real seconds to wait for the host's picture before going on with the template's own, so a
    // host that never answers cannot keep the player on the loading screen.
    float pictureWait = 5.0f;

    void Init() override;
    // Shows at once, without the base fade-in: black background, bar and caption not yet shown.
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
    // The next scene shows its own panels while this one is still sliding away: the loading
    // picture stays over them until it is gone, never under the driving controls.
    void LateUpdate() override;

    // The whole loading sequence; `action` runs at its end, just before the panel hides.
    void GoMain(std::function<void()> action);
    engine::Coroutine SliderUpdate(std::function<void()> action);

private:
    // The host's picture, or none, then the progress part.
    void ShowLoadingPicture(Picture picture, std::function<void()> action);
};

}  // namespace game

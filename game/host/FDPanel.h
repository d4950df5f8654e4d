#pragma once
// Random props: tap fast enough to fill the bar before it drains and the lucky bag, gift box,
// balloon or shaker opens; a full bar asks for a reward video and closes the event at once, and
// a watched video pays a random prize. The game is paused while the panel is up, so everything
// here runs on real time.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class FDPanel : public BasePanel {
public:
    // Lucky bag, gift box, balloon, shaker; each pops and swings its first child.
    std::vector<engine::Ref<engine::GameObject>> FdTypeObj;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> openBtn;
    engine::Ref<engine::Text> fdBtnText;
    engine::Ref<engine::Text> fdContext;
    engine::Ref<engine::Slider> fdSlider;

    // Readable by scripts; the panel sets them itself.
    float btnNum = 0;
    std::int32_t btnMax = 5;
    std::int32_t closeBtnTime = 5;
    std::int32_t fdIndex = 0;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void onBtn();
    void onDele();
    // Pays from the prize table and shows the notice. Static: the video answer usually comes
    // after the panel is gone.
    static void GetReward(engine::Engine& engine);

private:
    engine::Coroutine Decay();
    void ShowFill();
};

// Shared by both operate panels.
// The close button stays away for `delaySeconds`, then bounces in over `growSeconds`.
void RevealCloseButton(engine::Button* closeBtn, float delaySeconds, float growSeconds);
// Shows `item` and pops its first child in, then swings it without end.
void PlayOpeningPop(engine::GameObject* item);

}  // namespace game

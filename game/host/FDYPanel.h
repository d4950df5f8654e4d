#pragma once
// Lucky bag rain: an opening view with a swinging bag, then twenty seconds of bags falling across
// the screen. Tapping enough of them asks for a reward video and closes the event at once; a
// watched video pays a random prize. The game is paused while the panel is up.
#include <cstdint>
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/host/RainAnime.h"
#include "game/ui/BasePanel.h"

namespace game {

class FDYPanel : public BasePanel {
public:
    // Sits in FDYForm, so the rain begins when the player opens the rain view.
    engine::Ref<RainAnime> rainAnime;
    engine::Ref<engine::GameObject> fdItem;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> openBtn;
    engine::Ref<engine::Button> formBtn;
    engine::Ref<engine::GameObject> OpenForm;
    engine::Ref<engine::GameObject> FDYForm;

    // Readable by scripts; the panel sets them itself.
    std::int32_t btnNum = 0;
    std::int32_t btnMax = 5;
    std::int32_t closeBtnTime = 5;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    // One bag was tapped.
    void OnBtnClick();
    void onDele();
    // Pays from the prize table and shows the notice. Static: the panel was hidden when the
    // video was requested.
    static void GetReward(engine::Engine& engine);

private:
    void OpenRain();
};

}  // namespace game

#pragma once
// The home screen: coins and stamina, the stamina refill clock, the first-run gift, and the ten
// buttons that open the other menu panels or ask the host for its privacy policy and more games.
// Stamina refills only while this panel is up; time spent elsewhere is settled when it is next
// shown.
#include <chrono>
#include <functional>
#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/host/ChannelObj.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BasePanel.h"

namespace game {

class MainPanel : public BasePanel {
public:
    engine::Ref<engine::Text> coins;
    engine::Ref<engine::Text> brawns;
    engine::Ref<engine::Text> brawnsTime;
    engine::Ref<engine::Button> playOneBtn;
    engine::Ref<engine::Button> privacyBtn;
    engine::Ref<engine::Button> moveBtn;
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> coinsBtn;
    engine::Ref<engine::Button> brawnBtn;
    engine::Ref<engine::Button> signBtn;
    engine::Ref<engine::Button> shopBtn;
    engine::Ref<engine::Button> turnBtn;
    engine::Ref<engine::Button> packBtn;
    engine::Ref<engine::ui::Image> bgImg;
    // Time elapsed in the current refill period; negative while the stamp lies in the future.
    std::chrono::duration<double> timeSpan{0};
    const std::string firstValueName = "FirstTestValue";

    void Init() override;
    // Shows at once, without the base pop-in; the background fades in over one second.
    void ShowPanel() override;
    // Gone at once; the base hide then hands the panel back to the manager.
    void HidePanel(std::function<void()> cellBack) override;
    void Update() override;

    void ChangeCoins();
    void ChangeBrawn();
    // One step of the refill clock.
    void GetBrawn();

    // The host's answers.
    void OnChannel(const ChannelObj& channel);
    void OnBackground(Picture picture);

private:
    void FirstRunGift();
    void WireButtons();
};

}  // namespace game

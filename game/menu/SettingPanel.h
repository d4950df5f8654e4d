#pragma once
// Settings: one switch for all sound, exit, logout and the support e-mail. The channel decides
// whether logout and the e-mail line are offered, and the oppo channels get no sound switches;
// what is left out closes up, so the window fits what it offers.
#include <array>
#include <functional>
#include <optional>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/host/ChannelObj.h"
#include "game/ui/BasePanel.h"

namespace game {

class SettingPanel : public BasePanel {
public:
    engine::Ref<engine::Button> closeBtn;
    // Visible while sound is off; turns all sound on.
    engine::Ref<engine::Button> musicOpenBtn;
    // Visible while sound is on; turns all sound off.
    engine::Ref<engine::Button> musicCloseBtn;
    // The effects pair only shows the stored effects volume as it was at opening.
    engine::Ref<engine::Button> soundOpenBtn;
    engine::Ref<engine::Button> soundCloseBtn;
    engine::Ref<engine::Button> exitBtn;
    engine::Ref<engine::Button> logoutBtn;
    engine::Ref<engine::Text> email;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void OnChannel(const ChannelObj& channel);

private:
    // The template's places of the four rows and the window's height, before any closing up.
    struct Layout {
        float rowY[4] = {};
        float windowHeight = 0;
    };
    std::optional<Layout> layout_;

    void CloseUpRows(std::array<bool, 4> shown, bool mailShown);
    void WireButtons();
    void ShowMusicSwitch(bool soundOn);
    void ShowSoundSwitch(bool effectsOn);
};

}  // namespace game

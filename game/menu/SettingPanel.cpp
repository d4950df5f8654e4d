#include "game/menu/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/ExitPanel.h"
#include "game/host/LogoutPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(SettingPanel, BasePanel) {
    t.Field("closeBtn", &SettingPanel::closeBtn);
    t.Field("musicOpenBtn", &SettingPanel::musicOpenBtn);
    t.Field("musicCloseBtn", &SettingPanel::musicCloseBtn);
    t.Field("soundOpenBtn", &SettingPanel::soundOpenBtn);
    t.Field("soundCloseBtn", &SettingPanel::soundCloseBtn);
    t.Field("exitBtn", &SettingPanel::exitBtn);
    t.Field("logoutBtn", &SettingPanel::logoutBtn);
    t.Field("email", &SettingPanel::email);
}

namespace {

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// These channels play with the device's own sound settings.
bool HidesSoundSwitches(Channel channel) {
    return channel == Channel::oppo || channel == Channel::oppo_rpk || channel == Channel::oppo_o_rpk;
}

}  // namespace

void SettingPanel::Init() {
    engine::Ref<SettingPanel> self = this;
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj channel) {
                                 if (self) self->OnChannel(channel);
                             }));
    WireButtons();
}

void SettingPanel::OnChannel(const ChannelObj& channel) {
    SetShown(logoutBtn, channel.showLogout);
    if (email) {
        email->gameObject()->SetActive(channel.showMail);
        email->text = AdShow::AdFanYi("客服邮箱:", "Email:") + channel.mail;
    }
    const bool switches = !HidesSoundSwitches(channel.initChannel);
    if (!switches) {
        SetShown(musicOpenBtn, false);
        SetShown(musicCloseBtn, false);
        SetShown(soundOpenBtn, false);
        SetShown(soundCloseBtn, false);
    }
    CloseUpRows({switches, switches, true, channel.showLogout}, channel.showMail);
}

// What a channel leaves out leaves no hole: the rows still offered close up under the header in
// their order, and the window loses the height of what went (the e-mail line's too), so an oppo
// player does not get one button in an empty window.
void SettingPanel::CloseUpRows(std::array<bool, 4> shown, bool mailShown) {
    if (!musicOpenBtn || !soundOpenBtn || !exitBtn || !logoutBtn) return;
    // The sound switches are pairs in a row each; the window holds the body that holds the rows.
    auto up = [](engine::GameObject* object) -> engine::GameObject* {
        engine::Transform* parent = object ? object->transform()->parent() : nullptr;
        return parent ? parent->gameObject() : nullptr;
    };
    engine::GameObject* rowObjects[4] = {up(musicOpenBtn->gameObject()), up(soundOpenBtn->gameObject()), exitBtn->gameObject(),
                                         logoutBtn->gameObject()};
    engine::GameObject* windowObject = up(up(exitBtn->gameObject()));
    engine::RectTransform* rows[4] = {};
    for (int k = 0; k < 4; ++k) {
        rows[k] = rowObjects[k] ? rowObjects[k]->rectTransform() : nullptr;
        if (!rows[k]) return;
    }
    engine::RectTransform* window = windowObject ? windowObject->rectTransform() : nullptr;
    if (!window) return;
    if (!layout_) {
        Layout original;
        for (int k = 0; k < 4; ++k) original.rowY[k] = rows[k]->anchoredPosition.y;
        original.windowHeight = window->sizeDelta.y;
        layout_ = original;
    }
    const Layout& at = *layout_;
    // Each row takes the distance to the next row's centre; the last one the pitch before it.
    float removed = 0, above[4] = {};
    for (int k = 0; k < 4; ++k) {
        above[k] = removed;
        float pitch = k < 3 ? at.rowY[k] - at.rowY[k + 1] : at.rowY[2] - at.rowY[3];
        if (!shown[k]) removed += pitch;
    }
    if (!mailShown && email && email->gameObject()->rectTransform()) removed += email->gameObject()->rectTransform()->sizeDelta.y;
    // The rows are placed from the body's centre, which moves down by half of what the window loses.
    for (int k = 0; k < 4; ++k) rows[k]->anchoredPosition.y = at.rowY[k] + above[k] - removed / 2;
    window->sizeDelta.y = at.windowHeight - removed;
}

void SettingPanel::WireButtons() {
    engine::Ref<SettingPanel> self = this;
    const std::pair<engine::Ref<engine::Button>*, std::function<void()>> wiring[] = {
        {&closeBtn, [] { UIManager::Instance().HidePanel<SettingPanel>(); }},
        // The exit confirmation decides by itself whether to ask or to quit at once.
        {&exitBtn, [] { UIManager::Instance().GetPanel<ExitPanel>()->ShowPanel(); }},
        {&logoutBtn, [] { UIManager::Instance().ShowPanel<LogoutPanel>(); }},
        {&musicOpenBtn,
         [self] {
             if (self) self->ShowMusicSwitch(true);
             BKMusic::Instance().OpenSounds();
         }},
        {&musicCloseBtn,
         [self] {
             if (self) self->ShowMusicSwitch(false);
             BKMusic::Instance().StopSounds();
         }},
    };
    for (const auto& [button, action] : wiring) {
        if (!*button) continue;
        Bind(**button, action);
    }
}

void SettingPanel::ShowPanel() {
    BasePanel::ShowPanel();
    auto& progress = BrawnManager::Instance();
    ShowMusicSwitch(progress.MusicValue() != 0.0f);
    ShowSoundSwitch(progress.SoundValue() != 0.0f);
    AdShow::AdWin();
}

void SettingPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void SettingPanel::ShowMusicSwitch(bool soundOn) {
    SetShown(musicOpenBtn, !soundOn);
    SetShown(musicCloseBtn, soundOn);
}

void SettingPanel::ShowSoundSwitch(bool effectsOn) {
    SetShown(soundOpenBtn, !effectsOn);
    SetShown(soundCloseBtn, effectsOn);
}

}  // namespace game

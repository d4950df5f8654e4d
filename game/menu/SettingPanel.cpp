#include "game/menu/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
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
    if (!HidesSoundSwitches(channel.initChannel)) return;
    SetShown(musicOpenBtn, false);
    SetShown(musicCloseBtn, false);
    SetShown(soundOpenBtn, false);
    SetShown(soundCloseBtn, false);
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

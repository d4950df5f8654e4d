#include "game/host/ExitPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(ExitPanel, BasePanel) {
    t.Field("noBtn", &ExitPanel::noBtn);
    t.Field("yesBtn", &ExitPanel::yesBtn);
    t.Operation("ExitGame", &ExitPanel::ExitGame);
}

void ExitPanel::Init() {
    Bind(*noBtn, [] { UIManager::Instance().HidePanel<ExitPanel>(); });
    engine::Ref<ExitPanel> self = this;
    Bind(*yesBtn, [self] { if (self) self->ExitGame(); });
}

void ExitPanel::ShowPanel() {
    // The settings show this panel directly, not through the manager: a confirmation still
    // fading out from the last "no" is asked again instead of vanishing with that hide.
    CancelHide();
    // Until the channel has answered, nobody knows whether the panel is to be seen at all.
    if (auto* group = panelCanvasGroup.Get()) group->alpha = 0;
    engine::Ref<ExitPanel> self = this;
    AdShow::AdQuitFrom(
        [self] {
            if (!self) return;
            AdShow::AdCom();
            self->PanelFadeIn();
        },
        [self] {
            if (self) self->ExitGame();
        });
}

void ExitPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

void ExitPanel::ExitGame() {
    UIManager::Instance().HidePanel<ExitPanel>();
    AdShow::AdQuit();
}

}  // namespace game

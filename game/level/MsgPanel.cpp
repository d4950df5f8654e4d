/*
 * Routes the confirm button through UIManager to hide the mission message, and sets the in-level
 * ad state whenever the message is shown.
 */
#include "game/level/MsgPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(MsgPanel, BasePanel) {
    t.Field("message", &MsgPanel::message);
    t.Field("okBtm", &MsgPanel::okBtm);
}

void MsgPanel::Init() {
    Bind(*okBtm, [] { UIManager::Instance().HidePanel<MsgPanel>(); });
}

void MsgPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

void MsgPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

}  // namespace game

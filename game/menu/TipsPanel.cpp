/*
 * Fills and closes the reward notice. An UpdateContext overload sets the text and picture and, in
 * two of the three, the follow-up held in GetAction. Pressing getBtn leads to OnGet, which runs
 * that follow-up and then hides the panel.
 */
#include "game/menu/TipsPanel.h"

#include <utility>

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(TipsPanel, BasePanel) {
    t.Field("image", &TipsPanel::image);
    t.Field("countText", &TipsPanel::countText);
    t.Field("getBtn", &TipsPanel::getBtn);
    t.Field("sprites", &TipsPanel::sprites);
    t.Operation("GetImg", &TipsPanel::GetImg);
}

void TipsPanel::Init() {
    engine::Ref<TipsPanel> self = this;
    Bind(*getBtn, [self] { if (self) self->OnGet(); });
}

void TipsPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void TipsPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

// An empty cellBack replaces the earlier follow-up too, so nothing left from the last notice runs.
void TipsPanel::UpdateContext(std::int32_t type, std::int32_t count, std::function<void()> cellBack) {
    if (countText) countText->text = std::to_string(count);
    GetImg(type);
    GetAction = std::move(cellBack);
}

// Unlike ShowPicture, this sets the sprite without resizing the image to it.
void TipsPanel::UpdateContext(const std::string& name, Picture icon) {
    if (countText) countText->text = name;
    if (image) image->SetSprite(std::move(icon));
}

void TipsPanel::UpdateContext(const std::string& name, Picture icon, std::function<void()> cellBack) {
    UpdateContext(name, std::move(icon));
    GetAction = std::move(cellBack);
}

// Type 2 picks entry 1 and every other type entry 0. If the list is too short, a null picture is
// passed on instead of reading past its end.
void TipsPanel::GetImg(std::int32_t type) {
    const std::size_t entry = type == 2 ? 1 : 0;
    ShowPicture(entry < sprites.size() ? sprites[entry].value : nullptr);
}

void TipsPanel::ShowPicture(Picture picture) {
    if (!image) return;
    image->SetSprite(std::move(picture));
    image->SetNativeSize();
}

void TipsPanel::OnGet() {
    // Taken out before it runs, so a follow-up that fails cannot pay out again on the next press.
    if (auto action = std::exchange(GetAction, nullptr)) action();
    UIManager::Instance().HidePanel<TipsPanel>();
}

}  // namespace game

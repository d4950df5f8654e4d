/*
 * Drives one shop row. Awake writes the price label and wires the two buttons, whose clicks go to
 * ShopPanel with this row's id. UpdateState then switches the controls to match the state it is
 * handed, without working out ownership itself.
 */
#include "game/menu/SkinItem.h"

#include <string>

#include "engine/core/Registry.h"
#include "game/menu/ShopPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(SkinItem, engine::NoBase) {
    t.Field("id", &SkinItem::id);
    t.Field("price", &SkinItem::price);
    t.Field("state", &SkinItem::state);
    t.Field("priceObj", &SkinItem::priceObj);
    t.Field("priceText", &SkinItem::priceText);
    t.Field("buyBtn", &SkinItem::buyBtn);
    t.Field("UseBtn", &SkinItem::UseBtn);
    t.Field("UsedBtn", &SkinItem::UsedBtn);
    t.Operation("UpdateState", &SkinItem::UpdateState);
}

namespace {
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// An unset reference yields null, which SetShown skips, so a row may lack any of its controls.
template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
    return ref ? ref->gameObject() : nullptr;
}
}  // namespace

void SkinItem::Awake() {
    if (priceText) priceText->text = "X" + std::to_string(price);
    // The shop is looked up at click time through the panel manager, like every other caller.
    const int offer = id;
    if (buyBtn) buyBtn->onClick.AddListener([offer] { UIManager::Instance().GetPanel<ShopPanel>()->Buy(offer); });
    if (UseBtn) UseBtn->onClick.AddListener([offer] { UIManager::Instance().GetPanel<ShopPanel>()->Use(offer); });
}

// The value is stored even when it is out of range. With 1, for example, the price, buy button and
// marker are hidden and only UseBtn shows.
void SkinItem::UpdateState(int value) {
    state = value;
    if (value < 0 || value > 2) return;
    SetShown(priceObj.Get(), value == 0);
    SetShown(ObjectOf(buyBtn), value == 0);
    SetShown(ObjectOf(UseBtn), value == 1);
    SetShown(ObjectOf(UsedBtn), value == 2);
}

}  // namespace game

/*
 * Shows the vehicle offers, sells them for coins and records which one is in use. Each vehicle has
 * a stored state under SaveSkinName plus its id: 0 not owned, 1 owned, 2 in use;
 * SaveCurrentSkinName repeats the id in use. Buy and Use write the preferences first and then call
 * RefItem, which redraws the items from what is stored, so the items follow the store.
 */
#include "game/menu/ShopPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/menu/GetCoinsPanel.h"
#include "game/menu/MainPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(ShopPanel, BasePanel) {
    t.Field("coins", &ShopPanel::coins);
    t.Field("closeBtn", &ShopPanel::closeBtn);
    t.Field("getCoinsBtn", &ShopPanel::getCoinsBtn);
    t.Field("skinItems", &ShopPanel::skinItems);
    t.Field("SaveSkinName", &ShopPanel::SaveSkinName);
    t.Field("SaveCurrentSkinName", &ShopPanel::SaveCurrentSkinName);
    t.Operation("ChangeCoins", &ShopPanel::ChangeCoins);
    t.Operation("Buy", &ShopPanel::Buy);
    t.Operation("Use", &ShopPanel::Use);
    t.Operation("RefItem", &ShopPanel::RefItem);
}

namespace {
void ButtonSound() { BKMusic::Instance().PlaySound("Sounds/Button"); }
}  // namespace

void ShopPanel::Init() {
    ChangeCoins();
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<ShopPanel>(); });
    Bind(*getCoinsBtn, [] { UIManager::Instance().ShowPanel<GetCoinsPanel>(); });
    for (auto& offer : skinItems) {
        // Once vehicle 0 is owned its state is 1 or 2, so later openings skip this and keep the
        // player's choice.
        if (!offer) continue;
        // Vehicle 0 is free: owned and driven from the first opening on.
        if (offer->id == 0 && StoredState(0) == 0) {
            engine().prefs().SetInt(SaveSkinName + "0", 2);
            engine().prefs().SetInt(SaveCurrentSkinName, 0);
            engine().prefs().Save();
        }
        offer->UpdateState(StoredState(offer->id));
    }
}

void ShopPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void ShopPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void ShopPanel::ChangeCoins() {
    if (coins) coins->text = std::to_string(BrawnManager::Instance().Coins());
}

// A refused purchase changes nothing. With 500 coins and a price of 500 the test passes, 0 coins
// remain and the state becomes 1: owned, but not in use until Use is called.
void ShopPanel::Buy(int id) {
    ButtonSound();
    SkinItem* offer = OfferAt(id);
    if (!offer) return;
    auto& progress = BrawnManager::Instance();
    if (progress.Coins() < offer->price) {
        UIManager::Instance().ShowPanel<GetCoinsPanel>();
        return;
    }
    progress.DelCoins(offer->price);
    StoreState(offer->id, 1);
    UIManager::Instance().GetPanel<MainPanel>()->ChangeCoins();
    ChangeCoins();
    RefItem();
}

void ShopPanel::Use(int id) {
    ButtonSound();
    SkinItem* chosen = OfferAt(id);
    if (!chosen) return;
    // The old choice must step down before the new one is written. Going from vehicle 0 to 3
    // stores 1 for 0 and 2 for 3; choosing the one already in use takes it from 2 to 1 and back to
    // 2, while the reverse order would leave it at 1.
    for (auto& offer : skinItems)
        if (offer && StoredState(offer->id) == 2) engine().prefs().SetInt(SaveSkinName + std::to_string(offer->id), 1);
    engine().prefs().SetInt(SaveSkinName + std::to_string(chosen->id), 2);
    engine().prefs().SetInt(SaveCurrentSkinName, chosen->id);
    engine().prefs().Save();
    RefItem();
}

void ShopPanel::RefItem() {
    for (auto& offer : skinItems)
        if (offer) offer->UpdateState(StoredState(offer->id));
}

int ShopPanel::StoredState(int id) { return engine().prefs().GetInt(SaveSkinName + std::to_string(id)); }

void ShopPanel::StoreState(int id, int state) {
    engine().prefs().SetInt(SaveSkinName + std::to_string(id), state);
    engine().prefs().Save();
}

// An empty entry inside the list counts as missing too, so callers need only test for nullptr.
SkinItem* ShopPanel::OfferAt(int index) {
    if (index >= 0 && index < static_cast<int>(skinItems.size()) && skinItems[index]) return skinItems[index].Get();
    engine::Log::Warning("no vehicle offer " + std::to_string(index));
    return nullptr;
}

}  // namespace game

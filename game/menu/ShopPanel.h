#pragma once
// The vehicle shop: vehicle 0 is given away at the first opening, the others are bought once for
// coins and then chosen with their use button. The choice ("CurrentSkinNum") is what the level
// scene drives.
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/menu/SkinItem.h"
#include "game/ui/BasePanel.h"

namespace game {

class ShopPanel : public BasePanel {
public:
    engine::Ref<engine::Text> coins;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> getCoinsBtn;
    // In id order: entry i is vehicle i.
    std::vector<engine::Ref<SkinItem>> skinItems;
    std::string SaveSkinName = "RunItemSkin";
    std::string SaveCurrentSkinName = "CurrentSkinNum";

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void ChangeCoins();
    // Too few coins opens the free-coins panel instead; exactly the price is enough.
    void Buy(int id);
    void Use(int id);
    void RefItem();

private:
    // Vehicle `id`'s stored state; absent reads 0.
    int StoredState(int id);
    void StoreState(int id, int state);
    // The offer at `index`, or nullptr (with a log line) for an index outside the list.
    SkinItem* OfferAt(int index);
};

}  // namespace game

#pragma once
// Free coins: 2000 for every reward video watched to the end, as often as the player likes.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class GetCoinsPanel : public BasePanel {
public:
    engine::Ref<engine::Button> noBtn;
    engine::Ref<engine::Button> freeBtn;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void GetCoins();
    // The video's outcome. It touches this panel only through the panel manager, so an answer
    // that comes after the panel was closed still pays out.
    static void OnVideo(bool watched);
};

}  // namespace game

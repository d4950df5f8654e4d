#pragma once
// The starter pack: 2000 coins and 20 stamina for one reward video, once per installation.
#include <functional>
#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Object.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BasePanel.h"

namespace game {

class PackPanel : public BasePanel {
public:
    engine::Ref<engine::Button> closeBtn;
    // Shown only while the pack is unclaimed.
    engine::Ref<engine::Button> getPackBtn;
    // The pack's picture in the reward notice.
    engine::Asset<engine::Sprite> itemSprite;
    // 0 or absent: unclaimed; 1: claimed. Never reset.
    std::string SavePackGetState = "AmbulancePackGetState";

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void GetPackReward();
    // Grants the pack and shows the reward notice; the menu's labels follow when it is confirmed.
    void GetAllReward();

private:
    void ShowClaimButton();
    static bool Claimed(engine::Engine& engine, const std::string& key);
    static void OnVideo(engine::Engine& engine, bool watched, const std::string& key, const Picture& sprite);
    static void Grant(engine::Engine& engine, const std::string& key, const Picture& sprite);
};

}  // namespace game

#pragma once
// The logout confirmation: yes hands the logout to the host.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class LogoutPanel : public BasePanel {
public:
    engine::Ref<engine::Button> noBtn;
    engine::Ref<engine::Button> yesBtn;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void LogoutGame();
};

}  // namespace game

#pragma once
// The side card offer: OK opens the host's side card view.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class SidebarPanel : public BasePanel {
public:
    engine::Ref<engine::Button> okBtm;
    engine::Ref<engine::Button> closeBtn;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace game

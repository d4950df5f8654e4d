#pragma once
// The reward notice: what was just received (a picture and an amount or a name), closed by its
// button, which also runs the caller's follow-up once. Callers show it, get it, then fill it.
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BasePanel.h"

namespace game {

class TipsPanel : public BasePanel {
public:
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Button> getBtn;
    // Entry 0: coins (and every type but 2); entry 1: type 2.
    std::vector<engine::Asset<engine::Sprite>> sprites;
    // Run once by getBtn; may be empty.
    std::function<void()> GetAction;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void UpdateContext(std::int32_t type, std::int32_t count, std::function<void()> cellBack);
    // Keeps the follow-up set before.
    void UpdateContext(const std::string& name, Picture icon);
    void UpdateContext(const std::string& name, Picture icon, std::function<void()> cellBack);
    void GetImg(std::int32_t type);

private:
    void OnGet();
    void ShowPicture(Picture picture);
};

}  // namespace game

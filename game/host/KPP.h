#pragma once
// The privacy gate of the first scene: the consent dialog until the player has agreed once, then
// on every start the health advice screen with the channel's age rating and registration lines
// for 1.5 s of game time, and off to the scene at build position 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/host/ChannelObj.h"

namespace game {

class KPP : public engine::Component {
public:
    static constexpr const char* kAgreeKey = "Agree to the privacy policy";
    static constexpr const char* kAgreed = "Agreed";

    engine::Ref<engine::GameObject> ppView;
    engine::Ref<engine::GameObject> hdView;
    engine::Ref<engine::ui::Image> AGE;
    engine::Ref<engine::Text> SCI_author;
    engine::Ref<engine::Text> SCI_number;
    // Entry n - 1 is the badge of age rating n (1 to 4).
    std::vector<engine::Asset<engine::Sprite>> AGEImgArr;
    // Stand-ins for badge pictures the scene leaves out: a rounded plate of AGEColors[n - 1]
    // with AGETexts[n - 1] written on it by AGEText.
    engine::Ref<engine::Text> AGEText;
    std::vector<std::string> AGETexts;
    std::vector<engine::Color> AGEColors;

    void Awake() override;
    void Start() override;

    // ---- the dialog's buttons ----
    void onEnter();
    void onExit();
    void showPP();

    void openGame();
    void showHealthAdvice();
    void JumpGameScene();

    // The channel's answer to the health advice screen.
    void OnChannelInfo(const ChannelObj& channel);

    // A plate of `color` with rounded corners, for badges without a picture.
    static std::shared_ptr<engine::Sprite> DrawBadge(engine::Color color);
};

}  // namespace game

#pragma once
// The lucky wheel: eight 45-degree segments, a paid spin for 500 coins or five free spins for
// one reward video. Every spin lands on one of the first seven segments and pays its prize
// through the reward notice; the next spin of a series waits until the notice is confirmed.
#include <cstdint>
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/ui/BasePanel.h"

namespace game {

class TurnPanel : public BasePanel {
public:
    // Turns about its z axis; segment k is under the pointer at 45 x (k - 1) degrees.
    engine::Ref<engine::GameObject> turnTable;
    engine::Ref<engine::Button> adDrawBtn;
    engine::Ref<engine::Button> coinDrawBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Text> price;
    std::int32_t drawPrice = 500;
    // The running spin, if any.
    engine::SequencePtr sequence;
    // Prize segment of the current spin, 1 to 7.
    std::int32_t dwId = 0;
    // Set when a prize notice is confirmed; a series starts its next spin on it.
    bool Drawflag = false;
    bool isFiveDraw = false;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void PlayTurn();
    void AdPlayTurn();
    void PlayDraw();
    engine::Coroutine PlayFiveDraw();
    void OnTurnUpdate();
    void OnTurnFinished();

private:
    void OnPrizeConfirmed();
    void SetButtonsInteractable(bool interactable);
};

}  // namespace game

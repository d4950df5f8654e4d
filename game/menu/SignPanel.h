#pragma once
// The seven-day sign-in calendar. It starts on the day of the first sign-in; each calendar day
// may be signed once for that day's coins, and a day that went by unsigned can be made up later
// with a reward video. Only the day states, the start date and a sign-in count are stored.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class SignPanel : public BasePanel {
public:
    // Day states as stored under "CheckInRecord" + day index.
    static constexpr std::int32_t kNotSigned = 0;
    static constexpr std::int32_t kLocked = 1;
    static constexpr std::int32_t kSigned = 2;

    engine::Ref<engine::Button> closeBtn;
    // One per calendar day in day order. Children of each: 3 the locked overlay, 4 the sign-now
    // highlight, 5 the signed mark.
    std::vector<engine::Ref<engine::GameObject>> checkInButtons;
    // Filled from the store at every refresh, one state per day.
    std::vector<std::int32_t> checkInRecords = std::vector<std::int32_t>(7);
    // Today's day index in the calendar; 7 once the calendar is over.
    std::int32_t diffDay = 0;
    // Day index of the last make-up request.
    std::int32_t signId = 0;
    std::int32_t rewardDay = 7;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    // Signs today, whichever day button `id` (1 to 7) was pressed.
    void Sign(std::int32_t id);
    // Makes up day `id` - 1 for a finished reward video.
    void BuSign(std::int32_t id);
    // Pays day index `today`'s coins and shows them in the reward notice.
    void GetReward(std::int32_t today);

private:
    void Refresh();
    void FindToday();
    void LoadRecords();
    void ShowDays();
    void SaveRecords();
    void OnMadeUp(std::int32_t day);
};

}  // namespace game

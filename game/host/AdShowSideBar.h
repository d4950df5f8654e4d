#pragma once
// The side card entry: shown only where the channel configuration allows it (showSideCard).
#include "engine/core/Component.h"

namespace game {

class AdShowSideBar : public engine::Component {
public:
    // Asks for the channel configuration; the answer sets every active AdShowSideBar, not only this one.
    void Start() override;
    void ChengeShow(bool show);
    // The entry's own button: the side card offer.
    void OpenSideCard();
};

}  // namespace game

#pragma once
// The icon ad entry: shown only where the channel configuration allows it (showAdIcon).
#include "engine/core/Component.h"

namespace game {

class AdShowIcon : public engine::Component {
public:
    // Asks for the channel configuration; the answer sets every active AdShowIcon, not only this one.
    void Start() override;
    void ChengeShow(bool show);
    // The entry's own button: the host's list of more games, as the menu's more-games button.
    void OpenMoreGames();
};

}  // namespace game

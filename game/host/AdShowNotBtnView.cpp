#include "game/host/AdShowNotBtnView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(AdShowNotBtnView, engine::NoBase) { t.Field("iconCamera", &AdShowNotBtnView::iconCamera); }

namespace {
// The icon ad's place on screen, as the host reads it: x and y joined by "_".
constexpr int kIconX = 0;
constexpr int kIconY = 100;
}  // namespace

void AdShowNotBtnView::Start() {
    ClientIdeSystem::Control("showIconNavtive", std::to_string(kIconX) + "_" + std::to_string(kIconY));
}

}  // namespace game

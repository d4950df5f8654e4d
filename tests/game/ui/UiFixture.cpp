#include "tests/game/ui/UiFixture.h"

#include "engine/core/Registry.h"

namespace uitest {
SIREN_COMPONENT(ProbePanel, game::BasePanel) {}
SIREN_COMPONENT(OtherProbePanel, ProbePanel) {}
}  // namespace uitest

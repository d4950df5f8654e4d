/*
 * Registers three test panels as components; only ClosingProbePanel binds a field, its closeBtn.
 */
#include "tests/game/ui/UiFixture.h"

#include "engine/core/Registry.h"

namespace uitest {
SIREN_COMPONENT(ProbePanel, game::BasePanel) {}
SIREN_COMPONENT(OtherProbePanel, ProbePanel) {}
SIREN_COMPONENT(ClosingProbePanel, game::BasePanel) { t.Field("closeBtn", &ClosingProbePanel::closeBtn); }
}  // namespace uitest

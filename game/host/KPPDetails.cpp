/*
 * Opens the policy popup from the host's reply, not from the call to show(): show() only sends the
 * request, and OnPolicyText() fills in the text and activates View.
 */
#include "game/host/KPPDetails.h"

#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(KPPDetails, engine::NoBase) {
    t.Field("contetText", &KPPDetails::contetText);
    t.Field("View", &KPPDetails::View);
    t.Field("scrollView", &KPPDetails::scrollView);
    t.Operation("show", &KPPDetails::show);
    t.Operation("hide", &KPPDetails::hide);
}

void KPPDetails::show() {
    // The callback checks a Ref instead of using a bare this, because the reply may arrive after
    // this component is gone.
    engine::Ref<KPPDetails> self = this;
    ClientIdeSystem::Control("YinSiZhengCeVal", TextCallback([self](std::string text) {
        if (self) self->OnPolicyText(text);
    }));
}

void KPPDetails::hide() { View->SetActive(false); }

void KPPDetails::OnPolicyText(const std::string& text) {
    if (text != "-1") contetText->text = text;
    View->SetActive(true);
    scrollView->SetVerticalNormalizedPosition(1);
}

}  // namespace game

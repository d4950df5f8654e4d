/*
 * Requests the channel configuration on start and sets the strip's controls from the answer, while
 * the button handlers pass presses on to the host or to LogoutPanel.
 */
#include "game/host/AdShowView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/LogoutPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(AdShowView, engine::NoBase) {
    t.Field("iconCamera", &AdShowView::iconCamera);
    t.Field("policyButton", &AdShowView::policyButton);
    t.Field("moreButton", &AdShowView::moreButton);
    t.Field("resButton", &AdShowView::resButton);
    t.Field("emailText", &AdShowView::emailText);
    t.Operation("OnClickPolicyButton", &AdShowView::OnClickPolicyButton);
    t.Operation("OnClickMoreButton", &AdShowView::OnClickMoreButton);
    t.Operation("OnClickResButton", &AdShowView::OnClickResButton);
}

void AdShowView::Start() {
    // The callback holds a Ref instead of a bare this, so an answer that comes after the view is
    // destroyed is dropped.
    engine::Ref<AdShowView> self = this;
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj channel) {
        if (self) self->OnChannelInfo(channel);
    }));
}

void AdShowView::OnChannelInfo(const ChannelObj& channel) {
    // These references are used without a null check, so the scene must assign all three buttons
    // and emailText.
    policyButton->gameObject()->SetActive(channel.ysclBtn);
    moreButton->gameObject()->SetActive(channel.moreGames);
    resButton->gameObject()->SetActive(channel.showLogout);
    emailText->gameObject()->SetActive(channel.showMail);
    // The text is set even while the line is hidden; an empty mail leaves just the label.
    emailText->text = AdShow::AdFanYi("客服邮箱:", "Email:") + channel.mail;
}

void AdShowView::OnClickPolicyButton() { AdShow::AdYscl(); }

void AdShowView::OnClickMoreButton() { AdShow::AdMore(); }

void AdShowView::OnClickResButton() { UIManager::Instance().ShowPanel<LogoutPanel>(); }

}  // namespace game

/*
 * Gives panels their shared behaviour: fading in and out, popping up buttons, click sounds, and
 * requests to the host. Awake finds the canvas groups that the fades drive, and HidePanel stores
 * an action that OnFadeOutComplete runs once the panel is switched off. runningHide_ keeps the
 * tweens of a hide so that CancelHide can stop them, and pictureRequests_ keeps open tickets so
 * that OnDestroy can withdraw them. Callbacks that may outlive the panel reach it through a weak
 * reference.
 */
#include "game/ui/BasePanel.h"

#include "engine/canvas/Button.h"
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BKMusic.h"
#include "game/ui/ButtonAnime.h"

namespace game {

SIREN_COMPONENT(BasePanel, engine::NoBase) {
    t.Field("OpenButtnAnime", &BasePanel::OpenButtnAnime)
        .Field("fadeTime", &BasePanel::fadeTime)
        .Field("rectTransform", &BasePanel::rectTransform)
        .Field("formTransForm", &BasePanel::formTransForm)
        .Field("IsPortrait", &BasePanel::IsPortrait)
        .Field("buttons", &BasePanel::buttons)
        .Field("canvasGroup", &BasePanel::canvasGroup)
        .Field("panelCanvasGroup", &BasePanel::panelCanvasGroup)
        .Field("hight", &BasePanel::hight)
        .Field("width", &BasePanel::width);
}

namespace {

constexpr float kShowFade = 0.3f;
constexpr float kHideFade = 0.5f;
constexpr float kHideMove = 0.5f;
constexpr float kHideShrink = 0.3f;
constexpr float kHideDrop = -1100.0f;

// The group is held weakly: a panel destroyed mid-fade just stops being faded.
engine::TweenPtr FadeGroup(engine::CanvasGroup* group, float end, float duration, engine::Object* target) {
    engine::Ref<engine::CanvasGroup> ref(group);
    // A null group is accepted as well: the getter then reads 0 and the setter does nothing, so
    // PanelFadeOut need not check its groups before calling this.
    return engine::Tweens::Float([ref] { return ref ? ref->alpha : 0.0f; },
                                 [ref](float value) {
                                     if (ref) ref->alpha = value;
                                 },
                                 end, duration, target);
}

}  // namespace

engine::CanvasGroup* BasePanel::GroupOn(engine::GameObject* object) {
    if (auto* group = object->GetComponent<engine::CanvasGroup>()) return group;
    return object->AddComponent<engine::CanvasGroup>();
}

void BasePanel::Awake() {
    // Set first because the childless case below falls back to it; both fields then name the same
    // group.
    panelCanvasGroup = GroupOn(gameObject());
    // A template without a child has no separate form group; the root's stands in for it.
    canvasGroup = transform()->childCount() > 0 ? GroupOn(transform()->GetChild(0)->gameObject())
                                                : panelCanvasGroup.Get();

    engine::Ref<BasePanel> self(this);
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj adsmsg) {
                                 if (auto* panel = self.Get()) panel->OnChannelInfo(adsmsg);
                             }));
}

void BasePanel::OnChannelInfo(const ChannelObj& adsmsg) {
    const float s = static_cast<float>(adsmsg.safeSize);
    auto* form = formTransForm.Get();
    if (IsPortrait) {
        // Stored before the form check, so a panel without a form still knows the size.
        hight = adsmsg.safeSize;
        if (!form) return;
        form->SetOffsetMax({0, s});
        form->SetOffsetMin({0, 0});
    } else {
        // Landscape insets both sides: a safeSize of 40 gives offsets of -40 and 40, leaving the
        // form 80 narrower than with zero offsets.
        width = adsmsg.safeSize;
        if (!form) return;
        form->SetOffsetMax({-s, 0});
        form->SetOffsetMin({s, 0});
    }
}

std::uint64_t BasePanel::RequestPicture(std::int32_t slot, PictureCallback callback) {
    engine::Ref<BasePanel> self(this);
    // The callback is built before Control returns the number, so both sides share a box that is
    // filled in afterwards.
    auto ticket = std::make_shared<std::uint64_t>(0);
    *ticket = ClientIdeSystem::Control("CustomizeImg", slot,
                                       PictureCallback([self, ticket, callback = std::move(callback)](Picture picture) {
                                           // The ticket is struck off before the action runs, so
                                           // taking it back from inside the action does nothing.
                                           // The action itself runs even if the panel is gone,
                                           // unless the request was withdrawn.
                                           if (auto* panel = self.Get()) std::erase(panel->pictureRequests_, *ticket);
                                           callback(std::move(picture));
                                       }));
    // A ticket of 0 is not tracked, so it is never withdrawn.
    if (*ticket != 0) pictureRequests_.push_back(*ticket);
    return *ticket;
}

void BasePanel::TakeBackPicture(std::uint64_t ticket) {
    // Only a ticket still on the list is withdrawn; repeating the call, or making it after the
    // answer, has no effect.
    if (std::erase(pictureRequests_, ticket) > 0) ClientIdeSystem::WithdrawPicture(ticket);
}

void BasePanel::OnDestroy() {
    // Does not go through TakeBackPicture, which would erase from the list while this loop walks
    // it.
    for (std::uint64_t ticket : pictureRequests_) ClientIdeSystem::WithdrawPicture(ticket);
    pictureRequests_.clear();
}

void BasePanel::Start() {
    // Init goes first so that its changes to `buttons` or OpenButtnAnime count for the animation.
    Init();
    ButtonsAnime();
}

void BasePanel::ShowPanel() { PanelFadeIn(); }

void BasePanel::HidePanel(std::function<void()> cellBack) {
    // The fade takes time, so the action can be stored after it starts. A second hide replaces the
    // action of one still running, even with an empty one.
    PanelFadeOut();
    hideCellBack = std::move(cellBack);
}

void BasePanel::Bind(engine::Button& button, std::function<void()> action, Click click) {
    button.onClick.AddListener([action = std::move(action), click] {
        // Instance() throws without a sound player, so with Click::First the action is then not
        // reached. With Click::After the sound is skipped if the action throws.
        if (click == Click::First) BKMusic::Instance().PlaySound("Sounds/Button");
        action();
        if (click == Click::After) BKMusic::Instance().PlaySound("Sounds/Button");
    });
}

void BasePanel::PanelFadeIn() {
    gameObject()->SetActive(true);
    auto* group = canvasGroup.Get();
    auto* panelGroup = panelCanvasGroup.Get();
    auto* form = formTransForm.Get();
    // Everything is reset before the tweens start, so a panel left faded or moved by an earlier
    // hide opens the same way as a new one.
    if (group) group->alpha = 0;
    if (panelGroup) panelGroup->alpha = 0;
    if (form) form->SetLocalPosition({0, 0, 0});

    // Real time throughout, so a panel also appears while the game is paused.
    if (group) FadeGroup(group, 1, kShowFade, group)->SetRealtime(true);
    if (panelGroup) FadeGroup(panelGroup, 1, kShowFade, panelGroup)->SetRealtime(true);
    if (!form) return;
    // The pop takes 0.1 + 0.12 + 0.1 = 0.32 s, about as long as the 0.3 s fades.
    auto pop = engine::Tweens::NewSequence(form);
    pop->Append(engine::Tweens::Scale(form, 1.5f, 0.1f))
        ->Append(engine::Tweens::Scale(form, 0.8f, 0.12f))
        ->Append(engine::Tweens::Scale(form, 1.0f, 0.1f));
    pop->SetRealtime(true);
}

void BasePanel::PanelFadeOut() {
    // Drops finished tweens only; those of a hide still under way stay listed, so CancelHide stops
    // them too.
    std::erase_if(runningHide_, [](const engine::TweenPtr& tween) { return !tween->IsActive(); });
    auto* group = canvasGroup.Get();
    auto* panelGroup = panelCanvasGroup.Get();
    auto* form = formTransForm.Get();
    if (group) group->alpha = 1;
    if (form) {
        form->SetLocalPosition({0, 0, 0});
        form->SetLocalScale({1, 1, 1});
        runningHide_.push_back(
            engine::Tweens::LocalMoveY(form, kHideDrop, kHideMove)->SetEase(engine::Ease::OutQuint)->SetRealtime(true));
        // Shrinking takes 0.3 s and the drop 0.5 s, so the form has vanished before it reaches the
        // bottom.
        runningHide_.push_back(engine::Tweens::Scale(form, 0.0f, kHideShrink)->SetRealtime(true));
    }

    // The fades follow game time: a hide under a paused game ends only once time runs again.
    // They are not tied to the panel as a tween target, so two hides ending in the same frame
    // both report, even though the first report already had the panel destroyed.
    engine::Ref<BasePanel> self(this);
    auto fade = engine::Tweens::NewSequence();
    fade->Append(FadeGroup(group, 0, kHideFade, nullptr));
    // Join runs this fade alongside the one before it, so the report comes after 0.5 s of game
    // time, not 1 s.
    fade->Join(FadeGroup(panelGroup, 0, kHideFade, nullptr)->OnComplete([self] {
        if (auto* panel = self.Get()) panel->OnFadeOutComplete();
    }));
    runningHide_.push_back(fade);
}

// Returns true only if a hide was still running; otherwise the panel's look and its stored action
// stay as they are.
bool BasePanel::CancelHide() {
    bool running = false;
    for (auto& tween : runningHide_) {
        // Read before Kill, which ends the tween and would hide that it was running.
        running = running || tween->IsActive();
        tween->Kill();
    }
    runningHide_.clear();
    if (!running) return false;
    // Cleared so that a later fade-out cannot run the cancelled hide's action.
    hideCellBack = nullptr;
    if (auto* form = formTransForm.Get()) {
        form->SetLocalPosition({0, 0, 0});
        form->SetLocalScale({1, 1, 1});
    }
    if (auto* group = canvasGroup.Get()) group->alpha = 1;
    if (auto* group = panelCanvasGroup.Get()) group->alpha = 1;
    return true;
}

void BasePanel::OnFadeOutComplete() {
    // Switched off before the action runs, so an action that shows the panel again has the last
    // word.
    gameObject()->SetActive(false);
    // A copy: the action may start another hide, which replaces hideCellBack while it runs.
    if (auto cellBack = hideCellBack) cellBack();
}

void BasePanel::ButtonsAnime() {
    if (buttons.empty() || !OpenButtnAnime) return;
    // All buttons shrink to nothing before the first tween starts; empty entries are skipped in
    // both loops.
    for (auto& button : buttons)
        if (button) button->transform()->SetLocalScale({0, 0, 0});
    for (auto& button : buttons) {
        if (!button) continue;
        engine::Ref<engine::GameObject> ref = button;
        engine::Tweens::Scale(button->transform(), 1.0f, fadeTime)
            ->SetEase(engine::Ease::OutBounce)
            ->OnComplete([ref] {
                // Added only once the pop has ended, and only if the button still exists and has
                // none yet, so a repeated run does not add a second one.
                if (ref && !ref->GetComponent<ButtonAnime>()) ref->AddComponent<ButtonAnime>();
            });
    }
}

}  // namespace game

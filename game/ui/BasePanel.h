#pragma once
// What every panel shares: two fade groups (the root's and the form's), the form fitted to the
// configured safe area, a one-time Init plus button pop-in at first activation, a real-time
// scale-pop show and a slide-shrink-fade hide that ends by handing over to the panel manager.
//
// Template layout: the root carries the concrete panel and the root fade group; its first child
// carries the form's fade group; `formTransForm` is the rectangle that moves and scales.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/host/ChannelObj.h"
#include "game/host/ClientIdeSystem.h"

namespace engine {
class Button;
}

namespace game {

class BasePanel : public engine::Component {
public:
    bool OpenButtnAnime = false;
    // Seconds of each button's pop-in.
    float fadeTime = 1.0f;
    // For the concrete panels; the shared behaviour leaves it alone.
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> formTransForm;
    bool IsPortrait = false;
    std::vector<engine::Ref<engine::GameObject>> buttons;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::CanvasGroup> panelCanvasGroup;
    // The safe-area inset last applied, in canvas units.
    int hight = 0;
    int width = 0;
    std::function<void()> hideCellBack;

    // Creation. Panels that override it call it first.
    void Awake() override;
    // First activation: Init, then the button pop-in.
    void Start() override;
    virtual void Init() = 0;
    virtual void ShowPanel();
    // `cellBack` runs once the hide has ended and the panel is inactive; may be empty.
    virtual void HidePanel(std::function<void()> cellBack);

    void PanelFadeIn();
    void PanelFadeOut();
    void ButtonsAnime();
    // Calls off every hide still running: its slide, shrink and fades stop, its completion never
    // runs, and the form and both fade groups stand as before the hide. A panel shown again
    // while it fades out must not be removed by the end of that earlier hide. True when a hide
    // was running.
    bool CancelHide();
    // How every panel button is wired: the action, then the click sound. A button whose action
    // takes the screen over (a video) plays the click first; one that closes quietly (the level
    // select) or makes a sound of its own (the lucky bag) plays none.
    enum class Click { After, First, Silent };
    static void Bind(engine::Button& button, std::function<void()> action, Click click = Click::After);

    // The channel answer: insets the form by the configured safe size, at the top in portrait,
    // left and right in landscape.
    void OnChannelInfo(const ChannelObj& adsmsg);

    // A panel going away takes back the picture requests it is still waiting on.
    void OnDestroy() override;

protected:
    // Asks the host for a customisable picture ("CustomizeImg" with `slot`). Answers go to the
    // oldest request, so one whose asker stopped listening would take the next asker's answer:
    // the request is taken back when the panel goes away, or earlier by TakeBackPicture. Returns
    // the request's ticket (0 when nothing was sent).
    std::uint64_t RequestPicture(std::int32_t slot, PictureCallback callback);
    void TakeBackPicture(std::uint64_t ticket);

private:
    void OnFadeOutComplete();
    // The tweens of the hides started and not yet ended.
    std::vector<engine::TweenPtr> runningHide_;
    // Tickets of the picture requests not yet answered.
    std::vector<std::uint64_t> pictureRequests_;
    static engine::CanvasGroup* GroupOn(engine::GameObject* object);
};

}  // namespace game

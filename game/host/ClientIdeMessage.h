#pragma once
// The one scene object the host addresses. Every host message is a registered operation taking
// one text; the receiver completes the callbacks that outbound calls left (ClientIdeSystem),
// keeps the channel configuration, hands on what belongs to other modules through ReceiverHooks
// and re-fits the camera and the canvases to the screen after every scene load.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Resources.h"
#include "game/host/ChannelObj.h"
#include "game/host/ClientIdeSystem.h"

namespace engine {
class Engine;
}

namespace game {

// The main camera as the canvas fitting sees it; the renderer's camera module provides it.
class MainCameraView {
public:
    virtual ~MainCameraView() = default;
    virtual bool orthographic() const = 0;
    virtual float orthographicSize() const = 0;
    virtual void SetOrthographicSize(float size) = 0;
};

enum class NativeAdResult { Shown, NoRecord, NoView };

// Where the receiver hands on what other modules consume: native ad views, the privacy scenes,
// the ad mask, the operate receiver and the main camera. The owning module fills its hooks (an
// engine service, so every engine starts with none); an empty hook reads as "no such object in
// the loaded scenes".
struct ReceiverHooks {
    explicit ReceiverHooks(engine::Engine&) {}

    // Reads the payload into a native ad record (exact key names) and shows it on the live large
    // view (ADCanvasInfo.showNativeAD) or icon view (ADCanvasIconInfo.showNativeAD).
    std::function<NativeAdResult(const std::string& payload)> showNativeAd;
    std::function<NativeAdResult(const std::string& payload)> showIconNativeAd;
    // onCallNativeClose on the live view; false when there is none.
    std::function<bool()> closeNativeAd;
    std::function<bool()> closeIconNativeAd;
    // Shows (true) or hides the icon view's Icon_NativeGroup.
    std::function<void(bool)> setIconNativeGroupActive;
    // The live KPrivacyPolicy: openGame when `jump`, showPPScene otherwise.
    std::function<void(bool jump)> privacyPolicy;
    // KADMask.Show with the payload.
    std::function<void(const std::string&)> adMask;
    // KOperateFunction.AcceptOperate with the operate kind.
    std::function<void(const std::string&)> acceptOperate;
    // nullptr when the loaded scenes have no main camera. Without this hook the engine's main
    // camera is used, which is never orthographic.
    std::function<MainCameraView*()> mainCamera;
};

// A picture request waiting for its answer. The ticket lets an asker that stopped waiting take
// its request back, so the answers that follow still reach their own askers.
struct PendingPicture {
    std::uint64_t ticket = 0;
    PictureCallback callback;
};

class ClientIdeMessage : public engine::Component {
public:
    // The receiver that holds the role, shared by every receiver of the running engine.
    static engine::Ref<ClientIdeMessage>& Instance();

    // Pending answers (see ClientIdeSystem for who leaves them).
    VideoCallback Action;
    std::deque<PendingPicture> ActionIMG;
    std::deque<ChannelCallback> ActionCh;
    TextCallback ActionString;
    PathsCallback ActionAb;

    // The channel configuration as the last non-empty "callChannel" left it.
    Channel initChannel = Channel::Null;
    std::string mail;
    std::int32_t AGE = 0;
    std::string SCIauthor;
    std::string SCInumber;
    bool showMail = false;
    bool moreGames = false;
    bool ysclBtn = false;
    bool showAdIcon = false;
    bool showLogout = false;
    bool showExit = false;
    bool showAdView = false;
    bool showAdIconView = false;
    bool showSideCard = false;
    std::vector<bool> entranceArr;
    // Default pictures of the customisable slots 1, 2, 3 (index = slot - 1); set in the scene.
    std::vector<engine::Asset<engine::Sprite>> customizeImgArr;
    Platform platform = Platform::Null;
    std::int32_t safeSize = 0;
    // Design reference resolution of the canvas fitting; set in the scene, both positive.
    std::int32_t width = 1920;
    std::int32_t height = 1080;

    // Orthographic size of the main camera as authored in the last loaded scene.
    static float& OldorthographicSize();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- host messages ----
    void callMsg(std::string info);
    void callFail(std::string info);
    void callChannel(std::string info);
    void callImgArr(std::string imgStr);
    void callYSVal(std::string info);
    // A JSON array of texts (the empty text counts as an empty array).
    void callAbPath(std::string info);
    void abMask(std::string info);
    void callAcceptOperate(std::string info);
    void callNaviteData(std::string info);
    void callIconNaviteData(std::string info);
    void hideNavite(std::string ignored);
    void hideIconNavite(std::string ignored);
    void IconSetActive(std::string info);
    void callSHowPP(std::string info);
    void OpenPrivacyPolicy(std::string ignored);
    // "W_H" in pixels, or the empty text for the current screen size.
    void AdjustCanvasScalers(std::string info);

    // Queues a picture request behind the others; returns its ticket (never 0).
    std::uint64_t AddPictureRequest(PictureCallback callback);
    // Takes a still pending picture request out of the queue; false when it is not pending (it
    // was answered or taken back already).
    bool WithdrawPictureRequest(std::uint64_t ticket);

    std::vector<bool> StringToBoolList(const std::string& input, char splitter) const;
    // Nothing when the bytes are no PNG or JPEG picture within the size limits; malformed Base64
    // throws std::invalid_argument.
    static Picture ConvertFromBase64(std::string_view base64);

    // The configuration as a fresh record, the way every channel request is answered.
    ChannelObj Snapshot() const;

private:
    void Store(const ChannelObj& config);
    void OnSceneLoaded();
    // The hook's camera, else the engine's main camera (a perspective one).
    MainCameraView* MainCamera() const;
    // Sets the width-or-height match of every active canvas's scaler.
    void MatchCanvasScalers(float match);
    ReceiverHooks& Hooks() const;

    int sceneLoadedHandle_ = 0;
};

// What the receivers of one engine share: the role's holder, the authored camera size and the
// last picture ticket (shared, so a ticket names one request whichever receiver queued it). It
// lives with the engine, so a new engine starts with no receiver and no authored size.
struct ReceiverShared {
    explicit ReceiverShared(engine::Engine&) {}
    engine::Ref<ClientIdeMessage> Instance;
    float OldorthographicSize = 0;
    std::uint64_t lastPictureTicket = 0;
};

}  // namespace game

/*
 * Turns text messages from the host into answers for waiting callbacks, into stored channel
 * settings, or into calls on other modules' hooks. Awake claims the shared role and then tells the
 * host it is ready; Start begins listening for scene loads, each of which records the authored
 * camera size before refitting. A payload that needs parsing is parsed before its request is taken
 * out, so a malformed one throws and leaves that request waiting. The role's holder, the authored
 * size and the ticket counter live in an engine service, not in the component.
 */
#include "game/host/ClientIdeMessage.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/core/Base64.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace game {
namespace {

// Texts from the host are read whole: "12x" is not 12.
std::int32_t ParseInt32(std::string_view text, const char* what) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus but no plus sign or white space, and reports overflow as
    // an error: "-5" gives -5, while "+5" and "2147483648" throw.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw std::invalid_argument(std::string(what) + " is not a decimal integer: '" + std::string(text) + "'");
    return value;
}

// Takes a pending single-slot callback out before calling it, so a callback that asks again
// (a second video from the reward handler) leaves its new request pending instead of having it
// wiped, and one that throws is still answered once.
template <class F>
F Take(F& slot) {
    F taken = std::move(slot);
    // A moved-from std::function is left in an unspecified state, so only this assignment makes
    // the slot reliably empty for the callers' null tests.
    slot = nullptr;
    return taken;
}

// The queue must not be empty; the callers test that first. The entry is popped before its
// callback runs, so a callback may queue a new request without disturbing the one being answered.
template <class F>
F TakeOldest(std::deque<F>& queue) {
    F oldest = std::move(queue.front());
    queue.pop_front();
    return oldest;
}

}  // namespace

engine::Ref<ClientIdeMessage>& ClientIdeMessage::Instance() { return engine::Engine::Current().Service<ReceiverShared>().Instance; }

// Returns a reference into the shared service, so assigning through it changes the size for later
// fittings, whichever receiver runs them.
float& ClientIdeMessage::OldorthographicSize() {
    return engine::Engine::Current().Service<ReceiverShared>().OldorthographicSize;
}

// ---- lifecycle --------------------------------------------------------------------------------

void ClientIdeMessage::Awake() {
    engine::Ref<ClientIdeMessage>& holder = Instance();
    // A live holder wins and the newcomer removes its whole game object, without resetting
    // settings or announcing itself. A holder already being destroyed does not count, so a new
    // receiver can take over from it.
    if (holder && holder.Get() != this && !holder->IsDestroying()) {
        engine::Log::Info("销毁自身");
        engine::Destroy(gameObject());
        return;
    }
    engine::Log::Info("赋值自身instance");
    holder = this;
    engine::DontDestroyOnLoad(gameObject());
    // showExit, AGE, SCIauthor, SCInumber and entranceArr keep what the scene set.
    initChannel = Channel::Null;
    showSideCard = showMail = moreGames = ysclBtn = showAdIcon = showLogout = false;
    platform = Platform::Null;
    safeSize = 0;
    mail.clear();
    // Comes last because the host may answer at once: by now the role is taken, and the reset
    // above can no longer wipe settings that such an answer stores.
    ClientIdeSystem::Control("onReady");
}

void ClientIdeMessage::Start() {
    // The scene that created the receiver has loaded already: the hook first runs for the next.
    sceneLoadedHandle_ = engine().scenes().AddSceneLoaded([this](const engine::Scene&) { OnSceneLoaded(); });
}

void ClientIdeMessage::OnDestroy() {
    // The registered hook captures this, so it must go before the receiver does. Handle 0 means
    // Start registered nothing.
    if (sceneLoadedHandle_) engine().scenes().RemoveSceneLoaded(sceneLoadedHandle_);
    sceneLoadedHandle_ = 0;
}

void ClientIdeMessage::OnSceneLoaded() {
    MainCameraView* camera = MainCamera();
    if (!camera) return;
    // Must precede the fitting, which may enlarge the camera. Reading the size afterwards would
    // record the enlarged value as authored, and later fittings would build on it.
    if (camera->orthographic()) OldorthographicSize() = camera->orthographicSize();
    AdjustCanvasScalers("");
}

// ---- answers to outbound calls ----------------------------------------------------------------

void ClientIdeMessage::callMsg(std::string info) {
    engine::Log::Info("接收成功");
    // An empty payload is no success; the request stays pending for the next answer.
    if (info.empty() || !Action) return;
    Take(Action)(true);
}

void ClientIdeMessage::callFail(std::string info) {
    engine::Log::Info("err：" + info);
    if (!Action) return;
    // Unlike callMsg, an empty text still counts as an answer here: the request is completed with
    // false.
    Take(Action)(false);
}

void ClientIdeMessage::callChannel(std::string info) {
    // Parsing works on a copy of the fields, which is written back on both the normal and the
    // throwing path.
    ChannelObj config = Snapshot();
    try {
        ApplyChannelJson(info, config);
    } catch (...) {
        // The keys before the bad one stay applied; nobody is answered.
        Store(config);
        throw;
    }
    Store(config);
    if (ActionCh.empty()) return;
    // One message answers one request, so two waiting askers need two messages. Empty text also
    // answers, with the settings as they already were.
    TakeOldest(ActionCh)(Snapshot());
}

void ClientIdeMessage::callImgArr(std::string imgStr) {
    static constexpr std::string_view kSeparator = "_QNV_";
    // Layout is slot, separator, Base64 data; anything from a second separator on is ignored. For
    // "2_QNV_abcd_QNV_x", at is 1, from is 6 and next is 10, giving slot 2 and data "abcd".
    auto at = imgStr.find(kSeparator);
    if (at == std::string::npos) throw std::invalid_argument("callImgArr: no \"_QNV_\" in the payload");
    std::int32_t slot = ParseInt32(std::string_view(imgStr).substr(0, at), "callImgArr slot");
    auto from = at + kSeparator.size();
    auto next = imgStr.find(kSeparator, from);
    std::string_view data = std::string_view(imgStr).substr(from, next == std::string::npos ? std::string::npos : next - from);

    if (ActionIMG.empty()) return;
    if (!data.empty()) {
        // Converted before the request is taken, so malformed Base64 throws with the queue intact.
        // Data that decodes to no usable picture answers with an empty one, not with the slot's
        // default.
        Picture picture = ConvertFromBase64(data);
        TakeOldest(ActionIMG).callback(std::move(picture));
        return;
    }
    // The slot only chooses the default picture; the answer still goes to the oldest request.
    // A slot without one is answered with nothing, so the asker (a splash waiting to start its
    // bar) moves on with its own background instead of waiting for an answer that already came.
    std::int64_t index = static_cast<std::int64_t>(slot) - 1;
    Picture fallback;
    // Slot 0 gives index -1 and gets no default; slot 3 gives index 2. The 64-bit index keeps the
    // subtraction from overflowing for the smallest 32-bit slot.
    if (index >= 0 && index < static_cast<std::int64_t>(customizeImgArr.size()))
        fallback = customizeImgArr[static_cast<std::size_t>(index)].value;
    TakeOldest(ActionIMG).callback(std::move(fallback));
    engine::Log::Info("没有自定义图片使用默认参数");
}

std::uint64_t ClientIdeMessage::AddPictureRequest(PictureCallback callback) {
    // Incremented before use, so the first ticket is 1 and 0 stays free to mean "not sent".
    std::uint64_t ticket = ++engine().Service<ReceiverShared>().lastPictureTicket;
    ActionIMG.push_back({ticket, std::move(callback)});
    return ticket;
}

bool ClientIdeMessage::WithdrawPictureRequest(std::uint64_t ticket) {
    return std::erase_if(ActionIMG, [ticket](const PendingPicture& request) { return request.ticket == ticket; }) > 0;
}

void ClientIdeMessage::callYSVal(std::string info) {
    // Empty text is only logged; the waiting callback still receives it, whereas callMsg would
    // keep its request pending.
    if (info.empty()) engine::Log::Info("没有接收到参数");
    if (!ActionString) return;
    Take(ActionString)(info);
}

void ClientIdeMessage::callAbPath(std::string info) {
    std::vector<std::string> paths;
    if (!info.empty()) {
        // Invalid JSON, a non-array or a non-string item throws before ActionAb is touched, so the
        // request can still be answered by a later message.
        auto array = nlohmann::json::parse(info);
        if (!array.is_array()) throw std::invalid_argument("callAbPath: the payload is not a JSON array");
        for (const auto& item : array) {
            if (!item.is_string()) throw std::invalid_argument("callAbPath: a path is not a string");
            paths.push_back(item.get<std::string>());
        }
    }
    if (!ActionAb) return;
    Take(ActionAb)(std::move(paths));
}

// ---- messages handed on to other modules ------------------------------------------------------

void ClientIdeMessage::abMask(std::string info) {
    // Calling an empty std::function throws, hence the test before each hook call in this section.
    if (Hooks().adMask) Hooks().adMask(info);
}

void ClientIdeMessage::callAcceptOperate(std::string info) {
    if (Hooks().acceptOperate) Hooks().acceptOperate(info);
}

void ClientIdeMessage::callNaviteData(std::string info) {
    engine::Log::Info("接受到调用命令================>");
    // An unset hook is treated like a missing view, so both lead to the same warning.
    auto result = Hooks().showNativeAd ? Hooks().showNativeAd(info) : NativeAdResult::NoView;
    if (result == NativeAdResult::NoRecord) engine::Log::Warning("原生加载失败");
    if (result == NativeAdResult::NoView) engine::Log::Warning("请添加广告预制体");
}

void ClientIdeMessage::callIconNaviteData(std::string info) {
    auto result = Hooks().showIconNativeAd ? Hooks().showIconNativeAd(info) : NativeAdResult::NoView;
    if (result == NativeAdResult::NoRecord) engine::Log::Warning("原生ICON加载失败");
    if (result == NativeAdResult::NoView) engine::Log::Warning("请添加广告预制体");
}

void ClientIdeMessage::hideNavite(std::string) {
    // An unset hook and a hook that finds no live view both end in the warning; the short circuit
    // keeps the empty function from being called.
    if (!Hooks().closeNativeAd || !Hooks().closeNativeAd()) engine::Log::Warning("请添加广告预制体");
}

void ClientIdeMessage::hideIconNavite(std::string) {
    if (!Hooks().closeIconNativeAd || !Hooks().closeIconNativeAd()) engine::Log::Warning("请添加ICON广告预制体");
}

void ClientIdeMessage::IconSetActive(std::string info) {
    // Only the exact text "true" shows the group; "True", "1" or empty text hides it.
    if (Hooks().setIconNativeGroupActive) Hooks().setIconNativeGroupActive(info == "true");
}

void ClientIdeMessage::callSHowPP(std::string info) {
    if (Hooks().privacyPolicy) Hooks().privacyPolicy(info == "jump");
}

void ClientIdeMessage::OpenPrivacyPolicy(std::string) { engine().scenes().LoadScene("KPrivacyPolicy"); }

// ---- canvas fitting ---------------------------------------------------------------------------

void ClientIdeMessage::AdjustCanvasScalers(std::string info) {
    auto& screen = engine().Service<engine::Screen>();
    std::int32_t w = screen.width();
    std::int32_t h = screen.height();
    if (!info.empty()) {
        auto at = info.find('_');
        if (at == std::string::npos) throw std::invalid_argument("AdjustCanvasScalers: no \"_\" in '" + info + "'");
        auto end = info.find('_', at + 1);
        w = ParseInt32(std::string_view(info).substr(0, at), "AdjustCanvasScalers width");
        // Height ends at a second underscore if there is one: "1280_720" and "1280_720_x" both
        // give 1280 by 720.
        h = ParseInt32(std::string_view(info).substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1),
                       "AdjustCanvasScalers height");
    }
    // A side of zero or less would turn the ratios into infinities and the camera size with them.
    if (w <= 0 || h <= 0) throw std::invalid_argument("AdjustCanvasScalers: the size must be positive: " + info);
    if (width <= 0 || height <= 0) throw std::logic_error("ClientIdeMessage: the design resolution must be positive");

    float a = static_cast<float>(w) / static_cast<float>(h);
    float r = static_cast<float>(width) / static_cast<float>(height);
    // A screen narrower in proportion than the design gets 0, others 1. With a 1920 by 1080 design
    // (1.78), 1024 by 768 (1.33) gives 0 and 2340 by 1080 (2.17) gives 1.
    float match = a < r ? 0.0f : 1.0f;

    MainCameraView* camera = MainCamera();
    if (camera && camera->orthographic()) {
        // Never smaller than authored. Before any scene load has recorded the authored size,
        // the camera's own size is the authored one.
        float& authored = OldorthographicSize();
        if (authored <= 0) authored = camera->orthographicSize();
        // Keeps size times aspect at the design's value. With authored size 5 and a 16:9 design, a
        // 4:3 screen gives 6.67; a 2340 by 1080 screen gives about 4.1, so 5 is kept. Starting
        // from the authored size, not the current one, keeps repeated calls from adding up.
        float s = r * authored / a;
        camera->SetOrthographicSize(s > authored ? s : authored);
    }
    // Runs even without an orthographic camera, since the canvases need fitting either way.
    MatchCanvasScalers(match);
}

void ClientIdeMessage::MatchCanvasScalers(float match) {
    for (auto* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
        auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
        if (!scaler) continue;
        scaler->matchWidthOrHeight = match;
        engine::Log::Info("Canvas ReferenceResolution: " + engine::FieldCodec<engine::Vec2>::Text(scaler->referenceResolution));
    }
}

MainCameraView* ClientIdeMessage::MainCamera() const {
    // A set hook has the final word: if it returns null there is no fallback to the engine's
    // camera, and OnSceneLoaded then skips the canvases too.
    if (Hooks().mainCamera) return Hooks().mainCamera();
    // The engine's cameras are perspective: whether there is one is all the fitting asks.
    class Perspective final : public MainCameraView {
    public:
        bool orthographic() const override { return false; }
        float orthographicSize() const override { return 0; }
        void SetOrthographicSize(float) override {}
    };
    static Perspective perspective;
    return engine::Camera::Main() ? &perspective : nullptr;
}

// ---- helpers ----------------------------------------------------------------------------------

std::vector<bool> ClientIdeMessage::StringToBoolList(const std::string& input, char splitter) const {
    // The game:: qualifier is needed: the bare name would find this member and recurse without
    // end.
    return game::StringToBoolList(input, splitter);
}

Picture ClientIdeMessage::ConvertFromBase64(std::string_view base64) {
    // Measured before decoding: a host answer far over the picture limit would otherwise cost
    // its decoded size in memory only to be refused afterwards. White space does not count.
    constexpr std::size_t kMaxEncoded = (engine::kMaxImageBytes + 2) / 3 * 4;
    // Base64 turns each started group of 3 bytes into 4 characters, so a 10-byte limit would allow
    // (10 + 2) / 3 * 4 = 16.
    std::size_t encoded = 0;
    for (char c : base64) encoded += !(c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (encoded > kMaxEncoded) {
        engine::Log::Warning("host picture refused: " + std::to_string(encoded) + " Base64 characters, over the " +
                             std::to_string(engine::kMaxImageBytes) + "-byte picture limit");
        // Oversized or undecodable pictures return null so that callImgArr can still answer the
        // asker; only malformed Base64 throws.
        return nullptr;
    }
    auto bytes = engine::DecodeBase64(base64);
    if (!bytes) throw std::invalid_argument("ConvertFromBase64: malformed Base64");
    auto image = engine::DecodeImage(*bytes);
    if (!image) return nullptr;
    return engine::Sprite::FromImage(std::move(*image));
}

ChannelObj ClientIdeMessage::Snapshot() const {
    // Initialised by position, so the order must match ChannelObj's members. Two swapped bools
    // would compile and silently exchange their settings.
    return ChannelObj{initChannel, mail,     moreGames, ysclBtn,     showMail,  showAdIcon, showLogout, showExit,
                      showSideCard, platform, entranceArr, SCIauthor, SCInumber, AGE,        safeSize};
}

// Counterpart of Snapshot: a setting added to ChannelObj must be added to both, or callChannel
// loses it.
void ClientIdeMessage::Store(const ChannelObj& c) {
    initChannel = c.initChannel;
    mail = c.mail;
    moreGames = c.moreGames;
    ysclBtn = c.ysclBtn;
    showMail = c.showMail;
    showAdIcon = c.showAdIcon;
    showLogout = c.showLogout;
    showExit = c.showExit;
    showSideCard = c.showSideCard;
    platform = c.platform;
    entranceArr = c.entranceArr;
    SCIauthor = c.SCIauthor;
    SCInumber = c.SCInumber;
    AGE = c.AGE;
    safeSize = c.safeSize;
}

// Looked up on each use, so hooks filled in after Awake take effect.
ReceiverHooks& ClientIdeMessage::Hooks() const { return engine().Service<ReceiverHooks>(); }

SIREN_COMPONENT(ClientIdeMessage, engine::NoBase) {
    // The fields registered here are the ones Awake must not reset, because their values come from
    // the scene.
    t.Field("showExit", &ClientIdeMessage::showExit);
    t.Field("AGE", &ClientIdeMessage::AGE);
    t.Field("SCIauthor", &ClientIdeMessage::SCIauthor);
    t.Field("SCInumber", &ClientIdeMessage::SCInumber);
    t.Field("entranceArr", &ClientIdeMessage::entranceArr);
    t.Field("customizeImgArr", &ClientIdeMessage::customizeImgArr);
    t.Field("width", &ClientIdeMessage::width);
    t.Field("height", &ClientIdeMessage::height);

    // These strings are the names the host addresses, so renaming a method must leave its string
    // unchanged.
    t.Operation("callMsg", &ClientIdeMessage::callMsg);
    t.Operation("callFail", &ClientIdeMessage::callFail);
    t.Operation("callChannel", &ClientIdeMessage::callChannel);
    t.Operation("callImgArr", &ClientIdeMessage::callImgArr);
    t.Operation("callYSVal", &ClientIdeMessage::callYSVal);
    t.Operation("callAbPath", &ClientIdeMessage::callAbPath);
    t.Operation("abMask", &ClientIdeMessage::abMask);
    t.Operation("callAcceptOperate", &ClientIdeMessage::callAcceptOperate);
    t.Operation("callNaviteData", &ClientIdeMessage::callNaviteData);
    t.Operation("callIconNaviteData", &ClientIdeMessage::callIconNaviteData);
    t.Operation("hideNavite", &ClientIdeMessage::hideNavite);
    t.Operation("hideIconNavite", &ClientIdeMessage::hideIconNavite);
    t.Operation("IconSetActive", &ClientIdeMessage::IconSetActive);
    t.Operation("callSHowPP", &ClientIdeMessage::callSHowPP);
    t.Operation("OpenPrivacyPolicy", &ClientIdeMessage::OpenPrivacyPolicy);
    t.Operation("AdjustCanvasScalers", &ClientIdeMessage::AdjustCanvasScalers);
}

}  // namespace game

// The large and the icon native ad views, built from their real templates, with their pictures
// served by a real HTTP server on 127.0.0.1.
#include "game/host/ADCanvasInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/core/Resources.h"
#include "engine/net/HttpFetcher.h"
#include "engine/platform/Screen.h"
#include "game/host/ADCanvasIconInfo.h"
#include "game/host/ADCanvasLayout.h"
#include "game/host/QNVNaviteAdData.h"
#include "tests/engine/net/LocalHttpServer.h"
#include "tests/game/host/HostFixture.h"

namespace {

using game::ADCanvasIconInfo;
using game::ADCanvasInfo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using json = nlohmann::json;

// Drives both native ad views from the host's JSON to what the player sees and what the host is
// told. Ad and Payload build a message, Record parses it, and showNativeAD fills the view, reports
// the showing and starts the downloads. Downloads end some frames later, so the tests run frames
// until a picture lands, a failure is logged or the fetcher has nothing in flight. Reports returns
// the host calls since its last use, and so a bare call to it discards what the set-up of a step
// caused.
json Ad(int creativeType, std::vector<std::string> urls, std::string id = "ad-1") {
    return {{"adId", id},           {"title", "Rescue Racer"},     {"source", "Siren Ads"},
            {"icon", ""},           {"imgUrlList", urls},          {"clickBtnTxt", "Install"},
            {"creativeType", creativeType}};
}

// Leaving out config or icon sends an empty object, while passing {} sends a JSON null, because
// that is what a default json value holds. Callers use both forms, so the reader has to accept
// both.
json Payload(json ad, json config = json::object(), json icon = json::object(), int code = 200) {
    return {{"code", code}, {"adList", json::array({ad})}, {"config", config}, {"icon", icon}};
}

// A payload that does not parse fails the test here, with its text, but the caller still gets an
// empty record, so the test goes on without touching an empty optional. ASSERT_TRUE would not
// compile in a function that returns a value.
game::QNVNaviteAdData Record(const json& payload) {
    auto data = game::ReadNaviteAdData(payload.dump());
    EXPECT_TRUE(data) << payload.dump();
    return data.value_or(game::QNVNaviteAdData{});
}

class NativeAdTest : public hosttest::HostTest {
protected:
    nettest::LocalHttpServer server;
    ADCanvasInfo* view = nullptr;
    ADCanvasIconInfo* iconView = nullptr;

    void SetUp() override {
        CreateReceiver();
        view = engine::Instantiate("UI/Ads/NativeAd")->GetComponent<ADCanvasInfo>();
        iconView = engine::Instantiate("UI/Ads/IconNativeAd")->GetComponent<ADCanvasIconInfo>();
        ASSERT_TRUE(view && iconView);
        Frames(1);
        // Calls made while the views start up fall before the mark, so the first Reports holds
        // only what the test itself caused.
        mark = host.Calls().size();
    }

    std::string Url(const std::string& path) const { return server.Url(path); }

    // The host calls since the last look, as "method(argument)".
    std::vector<std::string> Reports() {
        // Reading moves the mark to the end of the list, so a second call right after the first
        // returns nothing.
        std::vector<std::string> out;
        for (size_t i = mark; i < host.Calls().size(); ++i)
            out.push_back(host.Calls()[i].method + "(" + host.Calls()[i].argument + ")");
        mark = host.Calls().size();
        return out;
    }

    static bool Active(const engine::Ref<engine::GameObject>& object) { return object->activeSelf(); }
    // Null means the image shows no picture. The pointer does not own the sprite, so read it
    // before the view is given another ad.
    static const engine::Sprite* Picture(const engine::Ref<engine::ui::Image>& image) {
        return image->currentSprite().get();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return nettest::FramesUntil([this] { Frames(1); }, done);
    }
    // Every download the views started has ended (landed or failed).
    bool DownloadsSettle() {
        // Once the last transfer has left the fetcher, one more frame runs before the tests look
        // at the images. The comma expression then yields true, so the result depends on the wait
        // alone.
        return FramesUntil([this] { return engine.Service<engine::HttpFetcher>().inFlight() == 0; }) &&
               (Frames(1), true);
    }

    // Index of the first host call that Reports has not returned yet.
    size_t mark = 0;
};

TEST_F(NativeAdTest, EachCreativeTypeShowsItsLayoutOrNothing) {
    struct Case {
        int creativeType;
        std::vector<std::string> urls;
        const char* group;  // the one layout group shown, "" for none
        bool shown;
    };
    const std::string pic = Url("/pixel.png");
    // A list holding one empty address is not the same as an empty list: type 7 is shown with {""}
    // and refused with {}. Types 102 and 106 are refused even with {""}, and 5 and 0 are shown
    // with no address at all, though without a layout group.
    const Case cases[] = {
        {2, {pic}, "AdImageGroup", true},
        {104, {pic}, "AdImageGroup", true},
        {6, {pic}, "AdVideoGroup", true},
        {109, {pic}, "AdVideoGroup", true},
        {107, {pic}, "AdSmallGroup", true},
        {8, {pic, pic, pic}, "AdThreeGroup", true},
        {5, {}, "", true},
        {10, {pic}, "", true},
        {0, {}, "", true},
        {7, {""}, "", true},
        {102, {""}, "", false},
        {3, {}, "", false},
        {106, {""}, "", false},
        {7, {}, "", false},
        {108, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("creativeType " + std::to_string(c.creativeType) + " with " + std::to_string(c.urls.size()) + " addresses");
        // Hidden and without an identifier before each row, so that neither can be left over from
        // the row before. A refused ad must then leave both as they are here.
        view->NativeAd->SetActive(false);
        view->adId.clear();
        view->showNativeAD(Record(Payload(Ad(c.creativeType, c.urls))));

        EXPECT_EQ(Active(view->NativeAd), c.shown);
        EXPECT_EQ(Reports(), c.shown ? std::vector<std::string>{"reportAdShow(ad-1)"} : std::vector<std::string>{});
        EXPECT_EQ(view->adId, c.shown ? "ad-1" : "");
        // The group is compared by name, so a row with "" demands that all four are hidden.
        for (auto* group : {&view->AdImageGroup, &view->AdSmallGroup, &view->AdThreeGroup, &view->AdVideoGroup})
            EXPECT_EQ(Active(*group), (*group)->name() == c.group) << (*group)->name();
        // The texts are filled in even when the ad is refused, so they are checked for every row,
        // shown or not.
        EXPECT_EQ(view->AdTitle->text, "Rescue Racer");
        EXPECT_EQ(view->AdSourceText->text, "Siren Ads");
        EXPECT_EQ(view->AdBtnText->text, "Install");
        // Rows share the view and the server, so this row's pictures have to end before the next
        // ad is set.
        ASSERT_TRUE(DownloadsSettle());
    }
}

TEST_F(NativeAdTest, WithoutAnAdTheViewIsClearedAndNothingIsReported) {
    view->showNativeAD(Record(Payload(Ad(2, {Url("/pixel.png")}))));
    // The picture has to be on screen first, or the check below that it was cleared would pass on
    // an image that never had one.
    ASSERT_TRUE(FramesUntil([&] { return Picture(view->AdImage) != nullptr; }));
    Reports();

    json empty = Payload(Ad(2, {}));
    empty["adList"] = json::array();
    // Two ways of having no ad: a code other than 200 with a complete ad in the list, and code 200
    // with an empty list.
    for (const json& payload : {Payload(Ad(2, {Url("/pixel.png")}), {}, {}, 404), empty}) {
        SCOPED_TRACE(payload.dump());
        view->showNativeAD(Record(payload));
        EXPECT_TRUE(Active(view->NativeAd)) << "the frame keeps its visibility";
        EXPECT_FALSE(Active(view->AdImageGroup));
        EXPECT_EQ(Picture(view->AdImage), nullptr);
        EXPECT_EQ(view->AdTitle->text, "");
        EXPECT_THAT(Reports(), IsEmpty());
    }
    // The one request belongs to the first ad. The 404 payload names the same address, so fetching
    // for it would make the count 2.
    EXPECT_EQ(server.Requests("/pixel.png"), 1);
}

TEST_F(NativeAdTest, PicturesAreDownloadedIntoTheirImages) {
    view->showNativeAD(Record(Payload(Ad(2, {Url("/pixel.png")}))));
    ASSERT_TRUE(FramesUntil([&] { return Picture(view->AdImage) != nullptr; }));
    const engine::Sprite* sprite = Picture(view->AdImage);
    EXPECT_EQ(sprite->width, 2);
    EXPECT_EQ(sprite->height, 1);
    EXPECT_EQ(sprite->pivot, (engine::Vec2{0, 0}));
    EXPECT_EQ(sprite->pixels->rgba[0], 255) << "the red pixel first";
    EXPECT_TRUE(log.Contains("开始加载图片" + Url("/pixel.png")));
    EXPECT_TRUE(log.Contains("True请求完毕"));
    EXPECT_TRUE(log.Contains("图片加载完成"));

    // Three pictures: the group's own image takes the first, every slot its own; an address
    // beyond the last slot has nowhere to go and is not fetched.
    view->showNativeAD(Record(Payload(Ad(8, {Url("/photo.jpg"), Url("/pixel.png"), Url("/photo.jpg"), Url("/wide.png")}))));
    ASSERT_TRUE(DownloadsSettle());
    EXPECT_EQ(server.Requests("/wide.png"), 0);
    EXPECT_EQ(Picture(view->AdImage), nullptr) << "the previous ad's picture went with it";
    // The widths tell the files apart: photo.jpg is 4 pixels wide and pixel.png 2. The addresses
    // photo, pixel, photo must therefore give 4, 2, 4 in the slots and 4 on the group's own image.
    EXPECT_EQ(view->AdThreeGroup->GetComponent<engine::ui::Image>()->currentSprite()->width, 4);
    ASSERT_EQ(view->AdThreeImages.size(), 3u);
    EXPECT_EQ(Picture(view->AdThreeImages[0])->width, 4);
    EXPECT_EQ(Picture(view->AdThreeImages[1])->width, 2);
    EXPECT_EQ(Picture(view->AdThreeImages[2])->width, 4);
}

TEST_F(NativeAdTest, AFailedDownloadLeavesItsImageEmptyAndTheAdOnScreen) {
    struct Case {
        const char* name;
        std::string url;
    };
    // The rows fail at different stages: no connection, an error answer, a body that is no
    // picture, one beyond the size limits, and an address that is not HTTP. The redirect row
    // starts as an ordinary HTTP address and must end like the direct file address.
    const Case cases[] = {
        {"not found", Url("/missing.png")},
        {"nothing listens", nettest::LocalHttpServer::RefusedUrl()},
        {"no picture", Url("/text")},
        {"over 16 MiB", Url("/huge")},
        {"over 4096 pixels", Url("/wide.png")},
        {"a file address", "file:///etc/hostname"},
        {"a redirect to a file", Url("/to-file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wait below looks for the failure line in the log, so a line left by the row before
        // would end it at once.
        log.Clear();
        view->showNativeAD(Record(Payload(Ad(2, {c.url}))));
        EXPECT_THAT(Reports(), ElementsAre("reportAdShow(ad-1)")) << "the report does not wait for the picture";
        ASSERT_TRUE(FramesUntil([&] { return log.Contains("-----------------"); }));
        // The extra frames give a wrongly accepted picture time to appear before the image is
        // checked.
        Frames(2);
        EXPECT_EQ(Picture(view->AdImage), nullptr);
        EXPECT_TRUE(Active(view->NativeAd));
        EXPECT_TRUE(Active(view->AdImageGroup));
        EXPECT_FALSE(log.Contains("图片加载完成"));
    }
    // A download that fails is an expected outcome for the view and must not add to the fixture's
    // failure count.
    EXPECT_EQ(Failures(), 0);
}

TEST_F(NativeAdTest, APictureArrivingAfterItsAdWasReplacedOrClearedIsDiscarded) {
    struct Case {
        const char* name;
        std::function<void()> then;
        int expectedWidth;  // of what AdImage shows at the end; 0 for nothing
    };
    const Case cases[] = {
        {"a newer ad with its own picture", [&] { view->showNativeAD(Record(Payload(Ad(2, {Url("/pixel.png")}, "ad-2")))); }, 2},
        {"a newer ad without a picture", [&] { view->showNativeAD(Record(Payload(Ad(5, {}, "ad-2")))); }, 0},
        {"closed by the player", [&] { view->onNativeClose(); }, 0},
        {"closed by the host", [&] { view->onCallNativeClose(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own server, so its count of /held starts at zero and its release cannot
        // let go of another row's transfer.
        nettest::LocalHttpServer slow;
        view->showNativeAD(Record(Payload(Ad(2, {slow.Url("/held")}))));
        // The request has reached the server but has no answer yet, so what follows happens in the
        // middle of the transfer.
        ASSERT_TRUE(FramesUntil([&] { return slow.Requests("/held") == 1; }));
        c.then();
        // The new picture lands before the old one is released. That is the order in which a late
        // arrival would overwrite it.
        if (c.expectedWidth) {
            ASSERT_TRUE(FramesUntil([&] { return Picture(view->AdImage) != nullptr; }));
        }
        slow.Release();  // the old picture (a 4 x 4 JPEG) is sent now
        Frames(30);
        EXPECT_EQ(engine.Service<engine::HttpFetcher>().inFlight(), 0u) << "the late transfer was dropped";
        const engine::Sprite* shown = Picture(view->AdImage);
        // A width of 4 would mean the old JPEG got through; the new picture is 2 wide, and an
        // empty image counts as 0.
        EXPECT_EQ(shown ? shown->width : 0, c.expectedWidth);
    }
}

TEST_F(NativeAdTest, AViewThatGoesWithItsSceneMidDownloadDropsTheTransfer) {
    nettest::LocalHttpServer slow;
    view->showNativeAD(Record(Payload(Ad(2, {slow.Url("/held")}))));
    iconView->showNativeAD(Record(Payload(Ad(2, {slow.Url("/held")}), {}, {{"type", 2}})));
    // Both views ask for the same address, so a count of 2 means each has a transfer open.
    ASSERT_TRUE(FramesUntil([&] { return slow.Requests("/held") == 2; }));
    engine::Destroy(view->gameObject());
    engine::Destroy(iconView->gameObject());
    Frames(2);
    // Checked before Release: with the server still holding its answers, the transfers can only
    // have gone because their views did.
    EXPECT_EQ(engine.Service<engine::HttpFetcher>().inFlight(), 0u);
    slow.Release();
    Frames(10);
    EXPECT_EQ(Failures(), 0);
}

TEST_F(NativeAdTest, TheControlsReportWhatThePlayerDoes) {
    // Before any ad: clicks and downloads have no ad to name; a close still reports.
    view->clickNativeBtn();
    view->onNativeDownload();
    view->onNativeClose();
    EXPECT_THAT(Reports(), ElementsAre("reportAdclose()"));

    // closeBgBtn decides whether a tap on the close area counts as an ad click, and isTextBtn does
    // the same for the text group. The two ads set them in opposite ways, so each tap is seen both
    // reporting and staying silent.
    json config = {{"closeBgBtn", true}, {"isTextBtn", false}};
    view->showNativeAD(Record(Payload(Ad(5, {}), config)));
    Reports();
    view->clickNativeCloseBg();
    view->clickNativeTextGroup();
    view->onNativeDownload();
    // The single click comes from the close area. The text tap reports nothing with isTextBtn
    // false, yet the log lines below show that both handlers ran.
    EXPECT_THAT(Reports(), ElementsAre("reportAdClick(ad-1)", "startDownload(ad-1)"));
    EXPECT_TRUE(Active(view->NativeAd)) << "a tap on the close area never closes";
    EXPECT_TRUE(log.Contains("点击关闭"));
    EXPECT_TRUE(log.Contains("点击文字"));

    config = {{"closeBgBtn", false}, {"isTextBtn", true}};
    view->showNativeAD(Record(Payload(Ad(5, {}, "ad-2"), config)));
    Reports();
    view->clickNativeCloseBg();
    view->clickNativeTextGroup();
    // With the flags swapped the single click is the text group's, and it carries the new ad's
    // identifier.
    EXPECT_THAT(Reports(), ElementsAre("reportAdClick(ad-2)"));

    // The host's close reports nothing; the identifier stays for a later close report.
    view->onCallNativeClose();
    EXPECT_FALSE(Active(view->NativeAd));
    // The host's close also drops the text flag that the last config had set.
    EXPECT_FALSE(view->AdTextGroupBtn);
    view->onNativeClose();
    EXPECT_THAT(Reports(), ElementsAre("reportAdclose(ad-2)"));
}

TEST_F(NativeAdTest, TheTemplatesControlsReachTheirHandlers) {
    view->showNativeAD(Record(Payload(Ad(2, {Url("/pixel.png")}), {{"closeBgBtn", true}})));
    Reports();
    // Pressing the Button component goes through the wiring stored in the template. Calling the
    // handlers directly would pass even if a control were wired to nothing.
    auto press = [](engine::GameObject* object) { return object->GetComponent<engine::Button>()->Press(); };
    ASSERT_TRUE(press(view->AdBtn.Get()));
    ASSERT_TRUE(press(view->AdImage->gameObject()));
    ASSERT_TRUE(press(view->AdCloseBtn.Get()));
    // Pressed last because it hides the ad. The close area before it only counts as a click here,
    // closeBgBtn being true, which gives three clicks and then one close.
    ASSERT_TRUE(press(view->AdCloseIcon.Get()));
    EXPECT_THAT(Reports(), ElementsAre("reportAdClick(ad-1)", "reportAdClick(ad-1)", "reportAdClick(ad-1)",
                                       "reportAdclose(ad-1)"));
    EXPECT_FALSE(Active(view->NativeAd));
}

TEST_F(NativeAdTest, TheCloseAreaIsShapedByTheConfig) {
    struct Case {
        bool isTest;
        float alpha;
    };
    // The area takes the same size and place in both modes. Only its alpha differs: 1 makes it
    // visible in test mode, 0 leaves it invisible for players.
    for (Case c : {Case{true, 1.0f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.isTest ? "test mode" : "live");
        json config = {{"isTest", c.isTest}, {"closeBtnWidth", 90}, {"closeBtnHeight", 70}, {"closePosX", -12}, {"closePosY", 30}};
        view->showNativeAD(Record(Payload(Ad(5, {}), config)));
        auto* area = view->AdCloseBtn->rectTransform();
        EXPECT_EQ(area->sizeDelta, (engine::Vec2{90, 70}));
        // closePosY counts downwards while the canvas counts upwards, so 30 becomes -30; closePosX
        // is taken as it is, -12.
        EXPECT_EQ(area->anchoredPosition, (engine::Vec2{-12, -30})) << "30 below its anchor";
        EXPECT_EQ(view->AdCloseBtn->GetComponent<engine::ui::Image>()->color, (engine::Color{0, 1, 1, c.alpha}));
    }
}

TEST_F(NativeAdTest, TheLargeViewScalesItsCanvasForTheScreensShape) {
    struct Case {
        int width, height;
        engine::Vec2 reference;
        float match;
    };
    // A square screen counts as portrait: 1000 x 1000 gets the 576 x 1024 reference and match 0.
    // Only a width greater than the height gives the landscape values.
    for (Case c : {Case{1920, 1080, {1024, 576}, 1}, Case{1080, 1920, {576, 1024}, 0}, Case{1000, 1000, {576, 1024}, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine.Service<engine::Screen>().Set(c.width, c.height);
        // The fixture's own view was built before the screen size was set, so each shape needs a
        // view that starts on it.
        auto* fresh = engine::Instantiate("UI/Ads/NativeAd");
        Frames(1);
        auto* scaler = fresh->GetComponent<engine::CanvasScaler>();
        EXPECT_EQ(scaler->referenceResolution, c.reference);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        engine::Destroy(fresh);
        Frames(1);
    }
}

TEST_F(NativeAdTest, TheReceiverHandsPayloadsAndHideRequestsToTheLiveViews) {
    Send("callNaviteData", Payload(Ad(5, {}, "big")).dump());
    Send("callIconNaviteData", Payload(Ad(5, {}, "small")).dump());
    // The icon view's reports carry the icon_ prefix, which shows that each message reached its
    // own view.
    EXPECT_THAT(Reports(), ElementsAre("reportAdShow(big)", "icon_reportAdShow(small)"));
    Send("hideNavite", "");
    Send("hideIconNavite", "");
    EXPECT_FALSE(Active(view->NativeAd));
    EXPECT_FALSE(Active(iconView->Icon_NativeGroup));
    // This brings the icon group back without a new ad, so the check below finds no second show
    // report.
    Send("IconSetActive", "true");
    EXPECT_TRUE(Active(iconView->Icon_NativeGroup));
    EXPECT_THAT(Reports(), IsEmpty());

    // Each text breaks the reading in its own way: no JSON at all, an array at the top, a string
    // for a number, a fraction for a whole number, and a string for a flag. Both receivers must
    // log the failure and leave the views alone.
    for (const char* bad : {"not json", "[1, 2]", R"({"code": "200"})", R"({"adList": [{"creativeType": 2.5}]})",
                            R"({"config": {"isTest": "yes"}})"}) {
        SCOPED_TRACE(bad);
        log.Clear();
        Send("callNaviteData", bad);
        Send("callIconNaviteData", bad);
        EXPECT_TRUE(log.Contains("原生加载失败"));
        EXPECT_TRUE(log.Contains("原生ICON加载失败"));
    }
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_EQ(Failures(), 0);
}

TEST(NativeAdPayload, KeysAreReadByTheirExactNamesAndAbsentOnesStayEmpty) {
    auto data = game::ReadNaviteAdData(R"({
        "code": 200,
        "adList": [{"adId": "a7", "title": "T", "source": "S", "icon": "http://x/i.png",
                    "imgUrlList": ["http://x/1.png", "http://x/2.png"], "clickBtnTxt": "Go", "creativeType": 108}],
        "config": {"closeBgBtn": true, "isTest": true, "isTextBtn": true, "closeBtnWidth": 40,
                   "closeBtnHeight": 30, "closePosX": 5, "closePosY": 6},
        "icon": {"type": 2, "horizontal": "left", "vertical": "top", "horizontal_num": 11, "vertical_num": 12,
                 "Horizontal_Num": 99}})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->adList.size(), 1u);
    const auto& ad = data->adList[0];
    // Joining the five strings checks them in one go; a value read into the wrong field changes
    // the order of the result.
    EXPECT_EQ(ad.adId + ad.title + ad.source + ad.icon + ad.clickBtnTxt, "a7TShttp://x/i.pngGo");
    EXPECT_THAT(ad.imgUrlList, ElementsAre("http://x/1.png", "http://x/2.png"));
    EXPECT_EQ(ad.creativeType, 108);
    const auto& config = data->config;
    EXPECT_TRUE(config.closeBgBtn && config.isTest && config.isTextBtn);
    EXPECT_EQ(std::vector<int>({config.closeBtnWidth, config.closeBtnHeight, config.closePosX, config.closePosY}),
              std::vector<int>({40, 30, 5, 6}));
    EXPECT_EQ(data->icon.type, 2);
    EXPECT_EQ(data->icon.horizontal + data->icon.vertical, "lefttop");
    EXPECT_EQ(data->icon.horizontal_num, 11) << "exact spelling only";
    EXPECT_EQ(data->icon.vertical_num, 12);

    // A null is read like a missing key, and a missing config or icon object leaves zeros and
    // empty strings instead of failing the whole payload.
    auto sparse = game::ReadNaviteAdData(R"({"code": 200, "adList": [{"adId": null}]})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->adList[0].adId, "");
    EXPECT_TRUE(sparse->adList[0].imgUrlList.empty());
    EXPECT_EQ(sparse->config.closeBtnWidth, 0);
    EXPECT_EQ(sparse->icon.horizontal, "");
}

// ---- the icon view ----

TEST_F(NativeAdTest, TheMiniIconFormDownloadsTheIconOrElseTheFirstPicture) {
    struct Case {
        std::string icon;
        std::vector<std::string> urls;
        const char* fetched;  // nullptr: no picture lands
        bool shown;
    };
    // The icon address wins over the picture list, and the first picture stands in only when the
    // icon is empty. Whether the ad is shown depends on there being an address, not on the address
    // being usable.
    const Case cases[] = {
        {"", {Url("/pixel.png")}, "/pixel.png", true},
        {Url("/photo.jpg"), {Url("/pixel.png")}, "/photo.jpg", true},
        {Url("/photo.jpg"), {}, "/photo.jpg", true},
        {"", {""}, nullptr, true},  // an empty address is still the icon's; its download fails
        {"", {}, nullptr, false},   // no address at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("icon \"" + c.icon + "\" with " + std::to_string(c.urls.size()) + " addresses");
        // The host's close hides the view without a report, so the expected list for this row
        // stays exact.
        iconView->onCallNativeClose();
        iconView->adId.clear();
        log.Clear();
        json ad = Ad(2, c.urls);
        ad["icon"] = c.icon;
        // Several rows fetch the same file from one server, so the row is judged by the increase.
        // /photo.jpg, for example, is asked for in two of them.
        int before = c.fetched ? server.Requests(c.fetched) : 0;
        iconView->showNativeAD(Record(Payload(ad, {}, {{"type", 2}})));
        EXPECT_EQ(Active(iconView->Icon_NativeGroup), c.shown);
        EXPECT_EQ(Active(iconView->Icon_miniAD), c.shown);
        EXPECT_FALSE(Active(iconView->Icon_NativeAd));
        EXPECT_EQ(Reports(), c.shown ? std::vector<std::string>{"icon_reportAdShow(ad-1)"} : std::vector<std::string>{});
        if (c.fetched) {
            ASSERT_TRUE(FramesUntil([&] { return Picture(iconView->Icon_miniAdImage) != nullptr; }));
            EXPECT_EQ(server.Requests(c.fetched), before + 1);
        } else {
            ASSERT_TRUE(DownloadsSettle());
            EXPECT_EQ(Picture(iconView->Icon_miniAdImage), nullptr);
            // The row with {""} starts a download that fails and logs the line; the row with {}
            // starts none, so the line must be missing.
            EXPECT_EQ(log.Contains("-----------------"), c.shown) << "only a started download can fail";
        }
        EXPECT_EQ(Picture(iconView->Icon_AdImage), nullptr) << "the panel form's picture is not fetched";
    }
    EXPECT_EQ(Failures(), 0);
}

TEST_F(NativeAdTest, TheIconPanelFormFollowsTheLayoutTableWithOnePictureForThree) {
    iconView->showNativeAD(Record(Payload(Ad(8, {Url("/photo.jpg"), Url("/pixel.png")}), {}, {{"type", 1}})));
    EXPECT_TRUE(Active(iconView->Icon_NativeAd));
    EXPECT_TRUE(Active(iconView->Icon_AdThreeGroup));
    EXPECT_FALSE(Active(iconView->Icon_miniAD));
    ASSERT_TRUE(DownloadsSettle());
    // Only the first address is used: slot 0 shows the 4 pixel wide photo, slot 1 stays empty, and
    // pixel.png is never requested.
    EXPECT_EQ(Picture(iconView->Icon_AdThreeImages[0])->width, 4);
    EXPECT_EQ(Picture(iconView->Icon_AdThreeImages[1]), nullptr);
    EXPECT_EQ(server.Requests("/pixel.png"), 0);
    EXPECT_THAT(Reports(), ElementsAre("icon_reportAdShow(ad-1)"));

    // A layout without its picture: cleared, nothing of the old ad left, nothing reported.
    iconView->showNativeAD(Record(Payload(Ad(102, {""}, "ad-2"), {}, {{"type", 1}})));
    EXPECT_FALSE(Active(iconView->Icon_NativeAd));
    EXPECT_EQ(Picture(iconView->Icon_AdThreeImages[0]), nullptr);
    EXPECT_THAT(Reports(), IsEmpty());
    // A refused ad does not write its identifier, so the view still holds that of the last ad it
    // showed.
    EXPECT_EQ(iconView->adId, "ad-1");

    // A failed icon picture is logged as an error.
    iconView->showNativeAD(Record(Payload(Ad(2, {Url("/missing.png")}), {}, {{"type", 1}})));
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("-----------------"); }));
    EXPECT_FALSE(log.Contains("开始加载图片")) << "the icon view tells nothing of its progress";
}

TEST_F(NativeAdTest, TheIconViewsControlsReportUnderTheirOwnNames) {
    iconView->showNativeAD(Record(Payload(Ad(5, {}), {{"closeBgBtn", true}, {"isTextBtn", true}})));
    Reports();
    iconView->clickNativeBtn();
    iconView->clickNativeCloseBg();
    iconView->clickNativeTextGroup();
    iconView->onNativeDownload();
    iconView->onNativeClose();
    // Both flags are on, so the button, the close area and the text group each give a click. The
    // close comes last because it hides the view.
    EXPECT_THAT(Reports(), ElementsAre("icon_reportAdClick(ad-1)", "icon_reportAdClick(ad-1)",
                                       "icon_reportAdClick(ad-1)", "icon_startDownload(ad-1)",
                                       "icon_reportAdclose(ad-1)"));
    EXPECT_FALSE(Active(iconView->Icon_NativeGroup));
    EXPECT_FALSE(Active(iconView->Icon_NativeAd));
}

TEST_F(NativeAdTest, PositionAssayHangsThePanelFromItsEdgeAndClampsToTheScreen) {
    struct Case {
        const char* horizontal;
        const char* vertical;
        int across, down;
        engine::Vec2 anchor, position;
    };
    // A 200 x 100 panel on a 1920 x 1080 screen.
    const Case cases[] = {
        {"right", "middle", 20, 15, {1, 0.5f}, {-120, 15}},
        {"left", "top", 20, 15, {0, 1}, {120, -65}},
        {"Left", "bottom", 20, 15, {0.5f, 0}, {20, 65}},
        {"", "", -30, -40, {0.5f, 0.5f}, {-30, -40}},
        {"left", "bottom", 5000, 5000, {0, 0}, {1820, 1030}},
        {"right", "top", 5000, 5000, {1, 1}, {-1820, -1030}},
        {"centre", "centre", -1900, 1070, {0.5f, 0.5f}, {-1820, 1030}},
        {"left", "top", 1720, 980, {0, 1}, {1820, -1030}},
    };
    auto* panel = iconView->Icon_NativeAd->rectTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal) + " " + std::to_string(c.across) + ", " + c.vertical + " " + std::to_string(c.down));
        // The anchors start at a value no row expects, so a match proves that positionAssay wrote
        // them.
        panel->anchorMin = {0.2f, 0.2f};
        panel->anchorMax = {0.2f, 0.2f};
        panel->sizeDelta = {200, 100};
        game::QNVIconAd icon;
        icon.horizontal = c.horizontal;
        icon.vertical = c.vertical;
        icon.horizontal_num = c.across;
        icon.vertical_num = c.down;
        iconView->positionAssay(panel, icon);
        EXPECT_EQ(panel->anchorMin, c.anchor);
        EXPECT_EQ(panel->anchorMax, c.anchor);
        EXPECT_EQ(panel->anchoredPosition, c.position);
        EXPECT_EQ(panel->sizeDelta, (engine::Vec2{200, 100})) << "the panel keeps its size";
    }

    // The clamp reads screen pixels, not canvas units.
    engine.Service<engine::Screen>().Set(960, 540);
    game::QNVIconAd far;
    far.horizontal = "left";
    far.horizontal_num = 5000;
    iconView->positionAssay(panel, far);
    // On the 960 wide screen the limit is 960 - 100 = 860.
    EXPECT_EQ(panel->anchoredPosition.x, 860);
}

}  // namespace

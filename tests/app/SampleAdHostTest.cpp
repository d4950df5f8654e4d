// The desktop host's sample native ads: payloads whose picture addresses really download from
// the host's picture server on 127.0.0.1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

#include "engine/core/Log.h"
#include "app/DesktopHost.h"
#include "engine/net/HttpFetcher.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/net/LocalHttpServer.h"

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// Each test gets its own temporary folder for the settings file and pictures, and uses the engine
// of the base fixture to download over HTTP.
class SampleAdHostTest : public enginetest::EngineTest {
protected:
    fs::path dir;
    engine::LogCapture log;

    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the path is kept in a writable string and
        // copied to dir only afterwards.
        std::string pattern = (fs::temp_directory_path() / "siren-samplead-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Creates missing parent folders, so a name such as "ads/pic.png" works. The temporary stream
    // closes at the end of its statement, so the file is complete before its path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What the host answers to one call.
    static std::vector<engine::HostMessage> Answers(app::DesktopHost& host, const std::string& method,
                                                    const std::string& argument) {
        // A new inbox for each call keeps answers apart, and a tick of zero seconds collects them
        // without letting time pass.
        engine::HostInbox inbox;
        host.Call(method, argument);
        host.Tick(0.0f, inbox);
        return inbox.TakeAll();
    }
    // Runs engine frames until the request is done. A failed request returns its error as text, so
    // a comparison with the expected bytes shows the cause.
    std::string Download(const std::string& url) {
        auto request = engine.Service<engine::HttpFetcher>().Get(url);
        EXPECT_TRUE(nettest::FramesUntil([&] { Frames(1); }, [&] { return request->done(); }));
        return request->ok() ? std::string(request->body().begin(), request->body().end()) : "failed: " + request->error();
    }
};

TEST_F(SampleAdHostTest, TheSampleAdsPicturesDownloadFromTheHostsServer) {
    // An empty nativeAds object is enough to turn the sample ads on with their default pictures,
    // payload and codes.
    app::DesktopHost host(Write("host.json", R"({"nativeAds": {}})"));
    EXPECT_TRUE(Answers(host, "ADShowNative", "106").empty()) << "only the common placement brings it";

    auto answers = Answers(host, "ADShowNative", "101");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "callNaviteData");
    json ad = json::parse(answers[0].payload);
    EXPECT_EQ(ad["code"], 200);
    std::string banner = ad["adList"][0]["imgUrlList"][0];
    // rfind from position 0 tests for a prefix; the port after it is left open.
    EXPECT_EQ(banner.rfind("http://127.0.0.1:", 0), 0u) << banner;
    EXPECT_EQ(Download(banner), Read(fs::path(SIREN_ASSETS_DIR) / "UI/Ads/Sample/banner.png"));

    answers = Answers(host, "showIconNavtive", "0_100");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "callIconNaviteData");
    json icon = json::parse(answers[0].payload);
    EXPECT_EQ(icon["icon"]["type"], 2);
    EXPECT_EQ(Download(icon["adList"][0]["icon"]), Read(fs::path(SIREN_ASSETS_DIR) / "UI/Ads/Sample/icon.png"));
}

TEST_F(SampleAdHostTest, TheSettingsChooseFolderPayloadAndCodes) {
    // The settings name the folder just "ads", and it lies beside host.json in the temporary
    // folder, so a relative folder is found from there.
    Write("ads/pic.png", nettest::PixelPng());
    app::DesktopHost host(Write("host.json", R"({"nativeAds": {
        "folder": "ads", "codes": ["105"],
        "payload": {"code": 200, "adList": [{"adId": "mine", "imgUrlList": ["{server}/pic.png", "{server}/x"]}]}}})"));
    // The codes in the settings replace the default ones: 101, answered in the test above, now
    // brings nothing.
    EXPECT_TRUE(Answers(host, "ADShowNative", "101").empty());
    auto answers = Answers(host, "ADShowNative", "105");
    ASSERT_EQ(answers.size(), 1u);
    json ad = json::parse(answers[0].payload);
    EXPECT_EQ(ad["adList"][0]["adId"], "mine");
    EXPECT_EQ(Download(ad["adList"][0]["imgUrlList"][0]), nettest::PixelPng());
    // No file named x was written, so only the address is checked and nothing is downloaded.
    EXPECT_NE(ad["adList"][0]["imgUrlList"][1].get<std::string>().find("127.0.0.1"), std::string::npos)
        << "every {server} is filled in";
}

TEST_F(SampleAdHostTest, WithoutTheKeyOrWithABrokenOneNoSampleAdIsSent) {
    struct Case {
        const char* settings;
        bool error;
    };
    // A missing key means no ads and no complaint, while a value of the wrong type or a folder
    // that does not exist must also be logged.
    for (Case c : {Case{"{}", false}, Case{R"({"nativeAds": true})", true},
                   Case{R"({"nativeAds": {"folder": "no-such-folder"}})", true}}) {
        SCOPED_TRACE(c.settings);
        // Cleared before the host is built, so that messages from the previous case do not count
        // for this one.
        log.Clear();
        app::DesktopHost host(Write("host.json", c.settings));
        EXPECT_TRUE(Answers(host, "ADShowNative", "101").empty());
        EXPECT_TRUE(Answers(host, "showIconNavtive", "0_100").empty());
        // Compared with the expected flag, so an error logged for the plain "{}" settings fails as
        // well.
        EXPECT_EQ(log.Contains("nativeAds") || log.Contains("no sample native ads"), c.error);
    }
}

}  // namespace

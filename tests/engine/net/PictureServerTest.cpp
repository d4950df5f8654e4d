// The loopback picture server behind the desktop host's sample ads: it serves one folder and
// nothing above it, to this machine only.
#include "engine/net/PictureServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>

#include "engine/net/HttpFetcher.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/net/LocalHttpServer.h"

namespace {
namespace fs = std::filesystem;

class PictureServerTest : public enginetest::EngineTest {
protected:
    fs::path dir;

    void SetUp() override {
        // mkdtemp replaces the six X in place, hence the writable string. Each test gets a folder
        // of its own.
        std::string pattern = (fs::temp_directory_path() / "siren-pictureserver-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before any server reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Folds both outcomes into one string: the body on success, or "failed: " and the reason. A
    // test can then compare a single value either way.
    std::string Download(const std::string& url) {
        auto request = engine.Service<engine::HttpFetcher>().Get(url);
        EXPECT_TRUE(nettest::FramesUntil([&] { Frames(1); }, [&] { return request->done(); }));
        return request->ok() ? std::string(request->body().begin(), request->body().end()) : "failed: " + request->error();
    }
};

TEST_F(PictureServerTest, ThePictureServerKeepsToItsFolderAndTheLoopback) {
    Write("served/pic.png", nettest::PixelPng());
    Write("secret.txt", "not for the network");
    // The root is the subfolder, which leaves secret.txt just outside it, one level up.
    engine::PictureServer server(dir / "served");
    EXPECT_EQ(server.address().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(Download(server.address() + "/pic.png"), nettest::PixelPng());
    // The step upwards is tried plainly and percent-encoded. Both must fail just as a missing file
    // does.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/missing.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Download(server.address() + path).rfind("failed", 0), 0u);
    }
    // A folder that does not exist is reported at construction, not at the first download.
    EXPECT_THROW(engine::PictureServer(dir / "absent"), std::runtime_error);
}

}  // namespace

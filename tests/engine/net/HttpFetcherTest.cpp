#include "engine/net/HttpFetcher.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/net/LocalHttpServer.h"

namespace {

using engine::HttpFetcher;
using engine::HttpRequest;

class HttpFetcherTest : public enginetest::EngineTest {
protected:
    nettest::LocalHttpServer server;
    HttpFetcher& fetcher() { return engine.Service<HttpFetcher>(); }

    std::shared_ptr<const HttpRequest> Fetch(const std::string& url, engine::HttpLimits limits = {}) {
        auto request = fetcher().Get(url, limits);
        EXPECT_TRUE(nettest::FramesUntil([&] { Frames(1); }, [&] { return request->done(); })) << url;
        return request;
    }
};

TEST_F(HttpFetcherTest, ABodyArrivesWholeOverTheFrameLoop) {
    auto request = Fetch(server.Url("/pixel.png"));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(std::string(request->body().begin(), request->body().end()), nettest::PixelPng());
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

TEST_F(HttpFetcherTest, AFewRedirectsAreFollowed) {
    auto request = Fetch(server.Url("/redirect/5"));  // as many as allowed
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(server.Requests("/pixel.png"), 1);
}

TEST_F(HttpFetcherTest, FailuresEndDoneWithTheirReasonAndNoBody) {
    struct Case {
        const char* name;
        std::string url;
        long code;
        const char* reason;  // part of the error text
    };
    const Case cases[] = {
        {"not found", server.Url("/missing"), 404, "404"},
        {"nothing listens", nettest::LocalHttpServer::RefusedUrl(), 0, "onnect"},
        {"a file on this machine", "file:///etc/hostname", 0, "file"},
        {"another scheme", "ftp://127.0.0.1/pixel.png", 0, "ftp"},
        {"a redirect to a file", server.Url("/to-file"), 302, "file"},
        {"one redirect too many", server.Url("/redirect/6"), 302, "redirect"},
        {"a redirect loop", server.Url("/redirect/50"), 302, "redirect"},
        {"a long body without a length", server.Url("/huge"), 200, "16777216 bytes"},
        {"a long body announced", server.Url("/big-declared"), 200, "16777216 bytes"},
        {"no address at all", "", 0, "URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = Fetch(c.url);
        EXPECT_TRUE(request->done());
        EXPECT_FALSE(request->ok());
        EXPECT_EQ(request->responseCode(), c.code);
        EXPECT_NE(request->error().find(c.reason), std::string::npos) << request->error();
        EXPECT_TRUE(request->body().empty());
    }
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

TEST_F(HttpFetcherTest, AWaitingAnswerHoldsNoFrameAndDroppingTheRequestCancelsIt) {
    auto request = fetcher().Get(server.Url("/held"));
    Frames(3);
    EXPECT_FALSE(request->done()) << "the server has not answered, and the frames went on";
    ASSERT_TRUE(nettest::FramesUntil([&] { Frames(1); }, [&] { return server.Requests("/held") == 1; }));
    EXPECT_EQ(fetcher().inFlight(), 1u);

    request.reset();
    Frames(1);
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

TEST_F(HttpFetcherTest, SeveralTransfersRunAtOnceAndEachGetsItsOwnBody) {
    auto first = fetcher().Get(server.Url("/pixel.png"));
    auto second = fetcher().Get(server.Url("/photo.jpg"));
    auto third = fetcher().Get(server.Url("/missing"));
    ASSERT_TRUE(nettest::FramesUntil([&] { Frames(1); },
                                     [&] { return first->done() && second->done() && third->done(); }));
    EXPECT_EQ(std::string(first->body().begin(), first->body().end()), nettest::PixelPng());
    EXPECT_EQ(std::string(second->body().begin(), second->body().end()), nettest::PhotoJpeg());
    EXPECT_FALSE(third->ok());
}

}  // namespace

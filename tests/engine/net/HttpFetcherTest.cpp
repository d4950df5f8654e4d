#include "engine/net/HttpFetcher.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/net/LocalHttpServer.h"

namespace {

using engine::HttpFetcher;
using engine::HttpRequest;

class HttpFetcherTest : public enginetest::EngineTest {
protected:
    nettest::LocalHttpServer server;
    HttpFetcher& fetcher() { return engine.Service<HttpFetcher>(); }

    // Blocking helper: starts the request, then turns frames until it is done. If five seconds
    // pass first, the expectation fails with the URL but the request is still returned, so callers
    // that care check done() themselves.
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
    // The route counts down 5, 4, 3, 2, 1 and then points at /pixel.png, which makes exactly five
    // redirects. One more is the failing case in the next test.
    auto request = Fetch(server.Url("/redirect/5"));  // as many as allowed
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(server.Requests("/pixel.png"), 1);
}

TEST_F(HttpFetcherTest, FailuresEndDoneWithTheirReasonAndNoBody) {
    // One failing download and how it must look afterwards. The code is that of the last answer
    // received, so it stays 0 when no HTTP answer came at all.
    struct Case {
        const char* name;
        std::string url;
        long code;
        const char* reason;  // part of the error text
    };
    // Reasons are fragments, so the tests do not depend on the full wording; "onnect" leaves off
    // the first letter to match either case. A refused redirect keeps its 302. The two long bodies
    // keep their 200, because the headers arrived before the size limit struck: 16777216 bytes is
    // 16 MiB, and the server offers 17 MiB.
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
    // Checked after the loop, so it covers every case: no kind of failure may leave a transfer
    // behind.
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

TEST_F(HttpFetcherTest, AWaitingAnswerHoldsNoFrameAndDroppingTheRequestCancelsIt) {
    auto request = fetcher().Get(server.Url("/held"));
    // A few frames must come back while the answer is outstanding; a fetcher that blocked on the
    // socket would be stuck here until the server gave in.
    Frames(3);
    EXPECT_FALSE(request->done()) << "the server has not answered, and the frames went on";
    // Wait until the server has really received the request. Otherwise the drop below could happen
    // before the transfer got going, and would test much less.
    ASSERT_TRUE(nettest::FramesUntil([&] { Frames(1); }, [&] { return server.Requests("/held") == 1; }));
    EXPECT_EQ(fetcher().inFlight(), 1u);

    // This is the test's only pointer to the request. Letting go of it is the whole cancel call,
    // and one frame later the fetcher must have forgotten the transfer.
    request.reset();
    Frames(1);
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

TEST_F(HttpFetcherTest, SeveralTransfersRunAtOnceAndEachGetsItsOwnBody) {
    // All three start before a frame is turned, so they overlap. The failing one is there to show
    // that it disturbs neither neighbour.
    auto first = fetcher().Get(server.Url("/pixel.png"));
    auto second = fetcher().Get(server.Url("/photo.jpg"));
    auto third = fetcher().Get(server.Url("/missing"));
    ASSERT_TRUE(nettest::FramesUntil([&] { Frames(1); },
                                     [&] { return first->done() && second->done() && third->done(); }));
    EXPECT_EQ(std::string(first->body().begin(), first->body().end()), nettest::PixelPng());
    EXPECT_EQ(std::string(second->body().begin(), second->body().end()), nettest::PhotoJpeg());
    EXPECT_FALSE(third->ok());
}

// A server on 127.0.0.1 that takes every connection, reads the request and then behaves as
// `serve` says on the socket until the test ends.
class HostileServer {
public:
    using Behaviour = std::function<void(int socket, const std::atomic<bool>& stop)>;

    // Listens on a free loopback port and, when given a behaviour, starts the thread that serves
    // it. With a null behaviour nothing is accepted, and connections just pile up in a queue of
    // the given backlog.
    explicit HostileServer(Behaviour serve, int backlog = 8) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener_, backlog), 0);
        // The address was bound with port 0, which lets the system choose. Reading it back is how
        // the real port becomes known for Url().
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (!serve) return;  // a listener that never accepts
        // The behaviour is captured by value, because the constructor's parameter is gone by the
        // time the thread uses it.
        thread_ = std::thread([this, serve] {
            while (!stop_) {
                pollfd ready{listener_, POLLIN, 0};
                // Waits at most 20 ms at a time so that stop_ is looked at regularly. A plain
                // blocking accept would never return without a client, and the destructor's join
                // would hang.
                if (poll(&ready, 1, 20) <= 0) continue;
                int client = accept(listener_, nullptr, nullptr);
                if (client < 0) continue;
                char request[4096];
                (void)!read(client, request, sizeof request);
                // Runs on the accepting thread, so clients are served one after another. A
                // behaviour must return soon after stop turns true, or the destructor waits for it
                // forever.
                serve(client, stop_);
                close(client);
            }
        });
    }
    // The order matters: raise the flag, wait for the thread, and only then close the listener
    // that the thread has been polling. Without a behaviour there is no thread to join.
    ~HostileServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/picture.png"; }
    int port() const { return port_; }

    // Keeps the connection open and silent until the server is torn down, checking every 10 ms.
    static void Hold(const std::atomic<bool>& stop) {
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Never SIGPIPE: the client hangs up once it has given up.
    static void Say(int socket, const std::string& text) { (void)!send(socket, text.data(), text.size(), MSG_NOSIGNAL); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Each limit on its own, kept short here so the test is quick: past it the transfer ends as a
// failed download, however the server stalls.
TEST_F(HttpFetcherTest, AServerThatStallsEndsInATimeOut) {
    // Promises 1000 bytes of body, more than the stalling cases deliver before their limit, so the
    // transfer cannot end as complete.
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\n";
    struct Case {
        const char* name;
        HostileServer::Behaviour serve;
        engine::HttpLimits limits;
        const char* reason;
    };
    // The low-speed limit is set to zero here so that the 300 ms total is what ends the silent
    // case.
    engine::HttpLimits totalOnly;
    totalOnly.lowSpeedSeconds = 0;
    totalOnly.totalTimeoutMs = 300;
    // Less than 100 bytes a second for one second counts as too slow. The dripping server sends
    // one byte every 50 ms, about 20 a second, so it keeps the connection alive yet still falls
    // under the limit.
    engine::HttpLimits slowOnly;
    slowOnly.lowSpeedBytesPerSecond = 100;
    slowOnly.lowSpeedSeconds = 1;
    const Case cases[] = {
        {"accepts and never answers", [](int, const auto& stop) { HostileServer::Hold(stop); }, totalOnly, "imed out"},
        {"stops in the middle of the body",
         [&](int socket, const auto& stop) {
             HostileServer::Say(socket, header + std::string(100, 'x'));
             HostileServer::Hold(stop);
         },
         slowOnly, "too slow"},
        {"drips a byte at a time",
         [&](int socket, const auto& stop) {
             HostileServer::Say(socket, header);
             while (!stop) {
                 HostileServer::Say(socket, "x");
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
         },
         slowOnly, "too slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case, on its own port; leaving the loop body stops it before the
        // next one starts.
        HostileServer hostile(c.serve);
        auto request = Fetch(hostile.Url(), c.limits);
        EXPECT_TRUE(request->done());
        EXPECT_FALSE(request->ok());
        EXPECT_NE(request->error().find(c.reason), std::string::npos) << request->error();
        EXPECT_TRUE(request->body().empty());
    }
    EXPECT_EQ(fetcher().inFlight(), 0u);
}

// A listener whose queue is full drops the connection attempt: only the connect time-out ends it.
TEST_F(HttpFetcherTest, AConnectionThatIsNeverTakenEndsInATimeOut) {
    HostileServer full(nullptr, /*backlog=*/0);
    std::vector<int> queued;
    // Fill the accept queue before the fetcher tries. The sockets are non-blocking because a
    // connect that finds the queue full would otherwise stall the test itself.
    for (int i = 0; i < 4; ++i) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(full.port()));
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        queued.push_back(s);
    }
    // Gives the system a moment to settle the queued connections, so the fetcher's attempt comes
    // after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine::HttpLimits limits;
    limits.connectTimeoutMs = 300;
    auto request = Fetch(full.Url(), limits);
    EXPECT_FALSE(request->ok());
    // curl words it "Timeout was reached" or "Connection timeout after 300 ms", depending on
    // where in the connect the clock ran out.
    std::string error = request->error();
    // Lower case makes one search fit both wordings. The lambda takes unsigned char because
    // tolower is undefined for negative values.
    std::transform(error.begin(), error.end(), error.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(error.find("timeout"), std::string::npos) << request->error();
    for (int s : queued) close(s);
}

}  // namespace

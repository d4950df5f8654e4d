#pragma once
// HTTP GETs driven by the frame loop: one curl multi handle that every frame advances without
// waiting, so no download ever holds a frame up. Addresses come from outside the game, so only
// http and https are fetched, redirects are few and the body has a ceiling.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Image.h"

namespace engine {

class Engine;
namespace net {
class Transfers;
}

struct HttpLimits {
    std::size_t maxBodyBytes = kMaxImageBytes;
    long maxRedirects = 5;
    // A server that accepts and never answers, stops in the middle of a body or drips it a byte
    // at a time must not hold a transfer open for as long as it likes: past any of these the
    // download fails with a time-out.
    long connectTimeoutMs = 10'000;
    long lowSpeedBytesPerSecond = 512;  // slower than this ...
    long lowSpeedSeconds = 10;          // ... for this long (whole seconds) gives up; 0 never does
    long totalTimeoutMs = 60'000;
};

// What a GET came back with. Read it once `done()`; the fetcher fills it on the main thread.
class HttpRequest {
public:
    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // Done with a 2xx answer and the whole body.
    bool ok() const { return done_ && error_.empty(); }
    // 0 when no answer came (network error, refused scheme).
    long responseCode() const { return responseCode_; }
    // Empty on success; curl's words or the limit that was hit otherwise.
    const std::string& error() const { return error_; }
    const std::vector<std::uint8_t>& body() const { return body_; }

private:
    friend class HttpFetcher;
    std::string url_;
    bool done_ = false;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
};

class HttpFetcher {
public:
    explicit HttpFetcher(Engine& engine);
    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // Starts a GET. Whoever holds the request owns the transfer: once every reference to it is
    // dropped, the transfer is cancelled and its connection released at the next Poll.
    std::shared_ptr<const HttpRequest> Get(std::string url, HttpLimits limits = {});

    // Moves every transfer on as far as it goes without waiting and finishes those that ended.
    // The engine calls it at the start of each frame.
    void Poll();

    // Transfers still running (abandoned ones count until the next Poll).
    std::size_t inFlight() const;

private:
    struct Transfer;

    Engine& engine_;
    std::unique_ptr<net::Transfers> session_;  // opened with the first download
    std::vector<Transfer> transfers_;
    int system_ = 0;
};

}  // namespace engine

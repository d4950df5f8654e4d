#pragma once
// A real HTTP server on 127.0.0.1 for download tests, on a free port, with a few fixed routes:
//   /pixel.png      a 2 x 1 PNG            /photo.jpg    a 4 x 4 JPEG
//   /wide.png       a PNG of 4097 x 1  /text         a body that is no picture
//   /huge           PNG header + 17 MiB without a length (chunked)
//   /big-declared   the same with its length declared
//   /held           the JPEG, only once Release() is called
//   /redirect/N     N redirects, then /pixel.png      /to-file   a redirect to a file: address
// and a closed port for "connection refused".
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Pictures written by hand so the tests need no encoder.
std::string PixelPng();
std::string PhotoJpeg();
// A real PNG one pixel wider than pictures may be.
std::string WidePng();

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // An address on this machine where nothing listens.
    static std::string RefusedUrl();
    void Release();
    int port() const { return port_; }
    int Requests(const std::string& path) const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::vector<std::string> seen_;
};

// Runs frames (each after a short real pause, so the server gets to answer) until `done` holds or
// five seconds of real time have passed; false on the latter.
bool FramesUntil(const std::function<void()>& frame, const std::function<bool()>& done);

}  // namespace nettest

/*
 * Serves fixed routes from an httplib server on its own thread, with small pictures encoded on the
 * spot by stb. Each route handler first notes its path in a list that Requests() counts, and then
 * answers. Handlers run on the server's threads while the test calls in from its own, so one mutex
 * guards both that list and the release flag that /held waits on. FramesUntil is the other half:
 * it turns the test's frames while the server answers in real time.
 */
#include "tests/engine/net/LocalHttpServer.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>

#include <stb/stb_image_write.h>

#include <cstdint>

namespace nettest {

namespace {
// Write callback for stb. The context is the output string, and appending rather than assigning
// keeps the result whole when the encoder delivers it in several pieces.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::string PixelPng() {
    // 2 x 1: red, then half-transparent blue.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::string out;
    // Four channels, and a row stride of 2 * 4 = 8 bytes.
    stbi_write_png_to_func(&Append, &out, 2, 1, 4, pixels, 2 * 4);
    return out;
}

std::string WidePng() {
    // 4097 pixels of four bytes, all 255: one opaque white row.
    std::vector<std::uint8_t> pixels(4097 * 4, 255);
    std::string out;
    stbi_write_png_to_func(&Append, &out, 4097, 1, 4, pixels.data(), 4097 * 4);
    return out;
}

std::string PhotoJpeg() {
    std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
    std::string out;
    stbi_write_jpg_to_func(&Append, &out, 4, 4, 3, pixels.data(), 90);
    return out;
}

LocalHttpServer::LocalHttpServer() {
    // Shared by all handlers. It takes the mutex itself, so it must not be called with the lock
    // already held.
    auto note = [this](const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        seen_.push_back(request.path);
    };
    server_.Get("/pixel.png", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content(PixelPng(), "image/png");
    });
    server_.Get("/photo.jpg", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content(PhotoJpeg(), "image/jpeg");
    });
    server_.Get("/wide.png", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content(WidePng(), "image/png");
    });
    server_.Get("/text", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content("<html>not a picture</html>", "text/html");
    });
    // 17 MiB is 1 MiB more than the 16777216 bytes at which the fetcher's tests expect a download
    // to be cut off.
    constexpr std::size_t kHuge = 17u * 1024u * 1024u;
    server_.Get("/huge", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        // The provider is called again and again after this handler has returned, so the running
        // count lives on the heap and belongs to the provider.
        auto sent = std::make_shared<std::size_t>(0);
        r.set_chunked_content_provider("image/png", [sent](std::size_t, httplib::DataSink& sink) {
            // A small PNG goes first, then 64 KiB blocks of filler. The total reaches 17 MiB with
            // the 272nd block, and the next call ends the body.
            if (*sent >= kHuge) {
                sink.done();
                return true;
            }
            std::string chunk = *sent == 0 ? PixelPng() : std::string(64 * 1024, 'x');
            *sent += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server_.Get("/big-declared", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content_provider(kHuge, "image/png", [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // Sends at most 64 KiB a call, and less when less remains of the declared length.
            std::string chunk(std::min<std::size_t>(length, 64 * 1024), 'x');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server_.Get("/held", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        // Taken after note(), which locks the same mutex. The wait gives the lock up while it
        // sleeps, so other requests can still be noted.
        std::unique_lock lock(mutex_);
        // The flag is the condition, so a Release() that came before the request counts too. After
        // five seconds the picture is sent regardless, which keeps a forgotten release from
        // hanging the server.
        released_.wait_for(lock, std::chrono::seconds(5), [this] { return isReleased_; });
        r.set_content(PhotoJpeg(), "image/jpeg");
    });
    server_.Get(R"(/redirect/(\d+))", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        int left = std::stoi(q.matches[1]);
        // Counts down one hop at a time: 3 leads to /redirect/2, then /redirect/1, then
        // /pixel.png, three redirects in all.
        r.set_redirect(left <= 1 ? "/pixel.png" : "/redirect/" + std::to_string(left - 1));
    });
    server_.Get("/to-file", [=](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_redirect("file:///etc/hostname");
    });
    // One request per connection: a kept-alive one would hold the server's stop for seconds.
    server_.set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so the port is settled when the constructor
    // returns and Url() can be used at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Release comes first: a handler still waiting in /held would otherwise delay the shutdown by up
// to five seconds.
LocalHttpServer::~LocalHttpServer() {
    Release();
    server_.stop();
    thread_.join();
}

void LocalHttpServer::Release() {
    {
        // The flag changes under the mutex so that a handler between checking it and falling
        // asleep cannot miss the notification.
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

int LocalHttpServer::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(seen_.begin(), seen_.end(), path));
}

std::string LocalHttpServer::RefusedUrl() {
    // A port the system just gave out and took back: nothing listens there now.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/pixel.png";
}

// The condition is tested before the first frame, so one that already holds costs no frame. The
// deadline is looked at between frames and cannot interrupt a frame that blocks.
bool FramesUntil(const std::function<void()>& frame, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace nettest

#include "engine/net/PictureServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace engine {

struct PictureServer::Impl {
    httplib::Server server;
    std::thread thread;
};

PictureServer::PictureServer(const std::filesystem::path& folder, int port) : impl_(std::make_unique<Impl>()) {
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("picture server: no folder " + folder.string());
    auto& server = impl_->server;
    if (!server.set_mount_point("/", folder.string())) throw std::runtime_error("picture server: cannot serve " + folder.string());
    // One request per connection, so stopping never waits on a kept-alive socket.
    server.set_keep_alive_max_count(1);
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("picture server: cannot listen on 127.0.0.1:" + std::to_string(port));
    address_ = "http://127.0.0.1:" + std::to_string(bound);
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PictureServer::~PictureServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace engine

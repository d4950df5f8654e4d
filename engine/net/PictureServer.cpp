/*
 * Opens the folder server through the network module and owns it until destruction; a module that
 * does not load or a server that does not open throws std::runtime_error.
 */
#include "engine/net/PictureServer.h"

#include <stdexcept>

#include "engine/net/NetModule.h"

namespace engine {

struct PictureServer::Impl {
    std::unique_ptr<net::FolderServer> server;
};

PictureServer::PictureServer(const std::filesystem::path& folder, int port) : impl_(std::make_unique<Impl>()) {
    std::string error;
    const net::Entries* module = net::Module(error);
    if (!module) throw std::runtime_error("picture server: " + error);
    impl_->server.reset(module->openServer(folder.c_str(), port, &error));
    if (!impl_->server) throw std::runtime_error(error);
    // Asks the server for its port, because port 0 gets a real number only at binding.
    address_ = "http://127.0.0.1:" + std::to_string(impl_->server->port());
}

PictureServer::~PictureServer() = default;

}  // namespace engine

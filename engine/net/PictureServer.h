#pragma once
// A small HTTP server on 127.0.0.1 that serves the files of one folder, so the desktop host can
// hand the game picture addresses that really download. It never listens beyond this machine.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class PictureServer {
public:
    // Port 0 takes any free port. Throws std::runtime_error when the folder is missing or the
    // port cannot be had.
    PictureServer(const std::filesystem::path& folder, int port = 0);
    ~PictureServer();
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    // "http://127.0.0.1:PORT", without a trailing slash.
    const std::string& address() const { return address_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string address_;
};

}  // namespace engine

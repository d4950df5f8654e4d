#pragma once
// Downloads and the desktop host's picture server run in a module of their own (libsiren_net),
// loaded the first time either is needed: curl, cpp-httplib and the TLS and name libraries under
// them are some forty shared libraries, which every start of the game would otherwise load
// before its first frame (about 15 ms, and 6 MB resident) for pictures that come only with ads.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/HttpFetcher.h"

namespace engine::net {

// What a transfer ended with: a 2xx answer and its whole body, or the reason it failed.
struct TransferEnd {
    long responseCode = 0;
    std::string error;  // empty on success
    std::vector<std::uint8_t> body;
};

// The transfers of one curl multi handle.
class Transfers {
public:
    virtual ~Transfers() = default;
    // The transfer's number, or 0 with `error` set when it cannot start.
    virtual std::uint64_t Start(const std::string& url, const HttpLimits& limits, std::string& error) = 0;
    // Drops a transfer nobody waits for and releases its connection.
    virtual void Cancel(std::uint64_t transfer) = 0;
    // Moves every transfer on as far as it goes without waiting; `ended` hears of each that ended.
    virtual void Poll(const std::function<void(std::uint64_t, TransferEnd)>& ended) = 0;
};

// A server of one folder's files on 127.0.0.1.
class FolderServer {
public:
    virtual ~FolderServer() = default;
    virtual int port() const = 0;
};

struct Entries {
    Transfers* (*openTransfers)();
    // nullptr with `error` set when the folder is missing or the port cannot be had.
    FolderServer* (*openServer)(const char* folder, int port, std::string* error);
};

// The module's one symbol, looked up by name after loading.
using EntriesFunction = const Entries* (*)();
inline constexpr const char* kEntriesSymbol = "siren_net_entries";

// The module's entries, loaded on first use and kept; nullptr with `error` set when the module is
// not installed or does not load.
const Entries* Module(std::string& error);

}  // namespace engine::net

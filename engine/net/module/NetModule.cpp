// The network module: HTTP transfers over curl and the loopback folder server over cpp-httplib
// (see engine/net/NetModule.h). It is built as libsiren_net, or linked into the engine where
// there are no modules.
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/NetModule.h"

namespace engine::net {
namespace {

// Pairs each curl easy handle with a Transfer that collects its body. Start registers the pair,
// Poll drives them all and hands out results, Cancel drops one early. Nothing here locks, so calls
// on one object must not overlap.
class CurlTransfers final : public Transfers {
public:
    CurlTransfers() {
        static std::once_flag once;
        // curl's global set-up belongs to the process, not to one multi handle, so further objects
        // skip it.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }
    ~CurlTransfers() override {
        // Easy handles have to leave the multi handle before it is cleaned up.
        for (auto& transfer : transfers_) Remove(*transfer);
        curl_multi_cleanup(multi_);
    }

    std::uint64_t Start(const std::string& url, const HttpLimits& limits, std::string& error) override {
        // Allocated on its own because curl keeps raw pointers to it and to its errorText; growing
        // transfers_ must not move it.
        auto transfer = std::make_unique<Transfer>();
        transfer->id = nextId_++;
        transfer->url = url;
        transfer->maxBody = limits.maxBodyBytes;

        CURL* easy = curl_easy_init();
        transfer->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirect targets have a protocol list of their own, so an http address cannot lead on to
        // another scheme.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
        // Makes a status of 400 or above fail the transfer instead of delivering the error page as
        // a body.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        // Keeps curl from using signals for its time-outs, which would be unsuitable in a process
        // with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
        if (limits.lowSpeedSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        }
        // No proxy can reach this machine's own servers (the desktop host's pictures).
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Siren");
        curl_write_callback append = [](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
            auto& into = *static_cast<Transfer*>(user);
            std::size_t bytes = size * count;
            // Counts what really arrives, as an answer need not announce its length. With maxBody
            // 100 and 90 bytes stored, a chunk of 10 still fits, while one of 20 is refused whole.
            if (into.body.size() + bytes > into.maxBody) {
                into.overLimit = true;
                return 0;  // curl ends the transfer with a write error
            }
            into.body.insert(into.body.end(), data, data + bytes);
            return bytes;
        };
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);

        // A handle that was not added needs only its own clean-up; the Transfer goes with its
        // unique_ptr.
        if (CURLMcode added = curl_multi_add_handle(multi_, easy); added != CURLM_OK) {
            error = curl_multi_strerror(added);
            curl_easy_cleanup(easy);
            return 0;
        }
        transfers_.push_back(std::move(transfer));
        return transfers_.back()->id;
    }

    void Cancel(std::uint64_t id) override {
        auto it = Find(id);
        if (it == transfers_.end()) return;
        Remove(**it);
        transfers_.erase(it);
    }

    void Poll(const std::function<void(std::uint64_t, TransferEnd)>& ended) override {
        if (transfers_.empty()) return;
        int running = 0;
        // Does what can be done now and returns; the finished transfers are then read from the
        // message queue.
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const std::unique_ptr<Transfer>& t) { return t->easy == message->easy_handle; });
            if (it == transfers_.end()) continue;
            // Copied out first, because the message is no longer valid once its handle is removed
            // from the multi handle.
            CURLcode result = message->data.result;
            // Taken off the list before `ended` runs, so a callback that starts or cancels
            // transfers cannot disturb the one being finished.
            std::unique_ptr<Transfer> transfer = std::move(*it);
            transfers_.erase(it);
            // Has to come before Remove, since the response code is read from the easy handle.
            TransferEnd end = Finish(*transfer, result);
            Remove(*transfer);
            ended(transfer->id, std::move(end));
        }
    }

private:
    struct Transfer {
        std::uint64_t id = 0;
        std::string url;
        CURL* easy = nullptr;
        std::vector<std::uint8_t> body;
        std::size_t maxBody = 0;
        bool overLimit = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    std::vector<std::unique_ptr<Transfer>>::iterator Find(std::uint64_t id) {
        return std::find_if(transfers_.begin(), transfers_.end(), [&](const std::unique_ptr<Transfer>& t) { return t->id == id; });
    }

    // Builds the outcome from curl's result. The body is passed on only on success, and
    // responseCode stays 0 when no answer came.
    static TransferEnd Finish(Transfer& transfer, CURLcode result) {
        TransferEnd end;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &end.responseCode);
        if (result == CURLE_OK) {
            // The size limit is tested first, because curl itself would report a refused chunk
            // merely as a write error. After that the detailed error text wins over the general
            // one.
            end.body = std::move(transfer.body);
        } else if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
            end.error = "the answer is larger than the allowed " + std::to_string(transfer.maxBody) + " bytes";
        } else if (transfer.errorText[0]) {
            end.error = transfer.errorText;
        } else {
            end.error = curl_easy_strerror(result);
        }
        return end;
    }

    // Detaches the handle, then frees it. Clearing the pointer makes a second call do nothing.
    void Remove(Transfer& transfer) {
        if (!transfer.easy) return;
        curl_multi_remove_handle(multi_, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    // Starts at 1 because 0 is what Start returns on failure.
    std::uint64_t nextId_ = 1;
};

// Binds on the caller's thread, so that a port failure can be returned, and then serves from a
// thread of its own until destroyed.
class HttplibFolderServer final : public FolderServer {
public:
    // False with `error` set when the folder cannot be served or the port cannot be had.
    bool Open(const std::filesystem::path& folder, int port, std::string& error) {
        if (!std::filesystem::is_directory(folder)) {
            error = "picture server: no folder " + folder.string();
            return false;
        }
        if (!server_.set_mount_point("/", folder.string())) {
            error = "picture server: cannot serve " + folder.string();
            return false;
        }
        // One request per connection, so stopping never waits on a kept-alive socket.
        server_.set_keep_alive_max_count(1);
        // Either way port_ ends up as the port really bound, or as a value that is not positive on
        // failure.
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        if (port_ <= 0) {
            error = "picture server: cannot listen on 127.0.0.1:" + std::to_string(port);
            return false;
        }
        // Listening blocks, hence the thread. Open returns only once the server runs, so a stop
        // right afterwards finds a running loop to end.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    ~HttplibFolderServer() override {
        // stop makes the listening call return, so the join can finish. After a failed Open there
        // is no thread to join.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const override { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

Transfers* OpenTransfers() { return new CurlTransfers(); }

// The caller owns the returned server; one that failed to open is deleted here.
FolderServer* OpenServer(const char* folder, int port, std::string* error) {
    auto server = std::make_unique<HttplibFolderServer>();
    return server->Open(folder, port, *error) ? server.release() : nullptr;
}

constexpr Entries kEntries{&OpenTransfers, &OpenServer};

}  // namespace
}  // namespace engine::net

// C linkage keeps the name unmangled, so it matches kEntriesSymbol in the lookup.
extern "C" __attribute__((visibility("default"))) const engine::net::Entries* siren_net_entries() {
    return &engine::net::kEntries;
}

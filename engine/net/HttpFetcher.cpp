#include "engine/net/HttpFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

struct HttpFetcher::Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    std::vector<std::uint8_t> body;
    std::size_t maxBody = 0;
    bool overLimit = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpFetcher::HttpFetcher(Engine& engine) : engine_(engine) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    system_ = engine_.AddSystem(FrameSystem::Downloads, [this] { Poll(); });
}

HttpFetcher::~HttpFetcher() {
    engine_.RemoveSystem(system_);
    for (auto& transfer : transfers_) Remove(*transfer);
    transfers_.clear();
    curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<const HttpRequest> HttpFetcher::Get(std::string url, HttpLimits limits) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = url;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBody = limits.maxBodyBytes;

    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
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

    if (CURLMcode added = curl_multi_add_handle(Multi(multi_), easy); added != CURLM_OK) {
        request->done_ = true;
        request->error_ = curl_multi_strerror(added);
        curl_easy_cleanup(easy);
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void HttpFetcher::Poll() {
    // Nobody waits for these any more: drop them before they cost another byte.
    std::erase_if(transfers_, [this](const std::unique_ptr<Transfer>& transfer) {
        if (!transfer->request.expired()) return false;
        Remove(*transfer);
        return true;
    });
    if (transfers_.empty()) return;

    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const std::unique_ptr<Transfer>& t) { return t->easy == message->easy_handle; });
        if (it == transfers_.end()) continue;
        CURLcode result = message->data.result;
        std::unique_ptr<Transfer> transfer = std::move(*it);
        transfers_.erase(it);
        Finish(*transfer, result);
        Remove(*transfer);
    }
}

void HttpFetcher::Finish(Transfer& transfer, int result) {
    auto request = transfer.request.lock();
    if (!request) return;
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    request->responseCode_ = code;
    request->done_ = true;
    if (result == CURLE_OK) {
        request->body_ = std::move(transfer.body);
        return;
    }
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED)
        request->error_ = "the answer is larger than the allowed " + std::to_string(transfer.maxBody) + " bytes";
    else if (transfer.errorText[0])
        request->error_ = transfer.errorText;
    else
        request->error_ = curl_easy_strerror(static_cast<CURLcode>(result));
}

void HttpFetcher::Remove(Transfer& transfer) {
    if (!transfer.easy) return;
    curl_multi_remove_handle(Multi(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
}

std::size_t HttpFetcher::inFlight() const { return transfers_.size(); }

}  // namespace engine

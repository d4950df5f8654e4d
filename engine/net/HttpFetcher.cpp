/*
 * Runs downloads in the background of the frame loop. Get starts a transfer in a session opened on
 * first use and returns a request object at once; Poll, run as a frame system, later fills that
 * object in. Callers watch the request instead of receiving a callback.
 */
#include "engine/net/HttpFetcher.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/NetModule.h"

namespace engine {

// Holds the request weakly, so a caller cancels a download simply by letting go of its pointer.
struct HttpFetcher::Transfer {
    std::uint64_t id = 0;
    std::weak_ptr<HttpRequest> request;
};

HttpFetcher::HttpFetcher(Engine& engine) : engine_(engine) {
    system_ = engine_.AddSystem(FrameSystem::Downloads, [this] { Poll(); });
}

HttpFetcher::~HttpFetcher() {
    // Removed first, so that Poll cannot run on a fetcher that is being torn down.
    engine_.RemoveSystem(system_);
    transfers_.clear();
    session_.reset();
}

std::shared_ptr<const HttpRequest> HttpFetcher::Get(std::string url, HttpLimits limits) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::move(url);
    // A failed start still returns a request, already done and carrying its error, so callers need
    // no null check.
    auto fail = [&](std::string error) {
        request->done_ = true;
        request->error_ = std::move(error);
        return request;
    };
    // The network module comes with the first download.
    if (!session_) {
        std::string error;
        const net::Entries* module = net::Module(error);
        if (!module) {
            Log::Error("downloads: " + error);
            return fail(error);
        }
        session_.reset(module->openTransfers());
    }
    std::string error;
    std::uint64_t id = session_->Start(request->url_, limits, error);
    if (id == 0) return fail(error);
    transfers_.push_back({id, request});
    return request;
}

void HttpFetcher::Poll() {
    // Nobody waits for these any more: drop them before they cost another byte.
    std::erase_if(transfers_, [this](const Transfer& transfer) {
        if (!transfer.request.expired()) return false;
        session_->Cancel(transfer.id);
        return true;
    });
    // Also guards session_, which is null until the first download; a listed transfer implies a
    // session.
    if (transfers_.empty()) return;
    session_->Poll([this](std::uint64_t id, net::TransferEnd end) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) { return t.id == id; });
        if (it == transfers_.end()) return;
        // Taken before the erase, which destroys the entry it comes from.
        auto request = it->request.lock();
        transfers_.erase(it);
        if (!request) return;
        request->done_ = true;
        request->responseCode_ = end.responseCode;
        request->error_ = std::move(end.error);
        request->body_ = std::move(end.body);
    });
}

std::size_t HttpFetcher::inFlight() const { return transfers_.size(); }

}  // namespace engine

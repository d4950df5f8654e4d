/*
 * Fetches a picture over HTTP, decodes it and puts it on a UI image as a sprite. The coroutine
 * suspends until the request is done, then checks the transfer and the decoding in turn. Both
 * kinds of failure end in one error text and one early exit, and the log mode decides whether that
 * text is logged as information or as an error.
 */
#include "game/host/DonwoladPic.h"

#include <memory>
#include <optional>

#include "engine/canvas/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/net/HttpFetcher.h"

namespace game {

engine::Coroutine DonwoladPic(engine::Engine& engine, std::string path, engine::Ref<engine::ui::Image> image, DownloadLog log) {
    const bool progress = log == DownloadLog::Progress;
    if (progress) engine::Log::Info("开始加载图片" + path);
    std::shared_ptr<const engine::HttpRequest> request = engine.Service<engine::HttpFetcher>().Get(path);
    if (progress) engine::Log::Info("请求中");
    // Named, and holding only a plain pointer: a temporary with a destructor inside a co_await
    // is destroyed twice by this compiler, which would drop the request early.
    const engine::HttpRequest* pending = request.get();
    engine::WaitAwaiter arrival = engine::WaitUntil([pending] { return pending->done(); });
    co_await arrival;
    if (progress) engine::Log::Info(std::string(request->done() ? "True" : "False") + "请求完毕");

    // A transfer error wins over a decoding error: the body is decoded only when the request
    // reports none.
    std::string error = request->error();
    std::optional<engine::Image> picture;
    if (error.empty()) {
        picture = engine::DecodeImage(request->body());
        if (!picture) error = "not a PNG or JPEG picture of at most 4096 x 4096 pixels: " + path;
    }
    if (!picture) {
        if (progress)
            engine::Log::Info(error + "-----------------");
        else
            engine::Log::Error(error + "-----------------");
        co_return;
    }
    // Tested after the wait, because the target can disappear while the download is running.
    if (!image) co_return;
    auto sprite = engine::Sprite::FromImage(std::move(*picture));
    sprite->pivot = {0, 0};
    image->SetSprite(sprite);
    if (progress) engine::Log::Info("图片加载完成" + path);
}

}  // namespace game

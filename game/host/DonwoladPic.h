#pragma once
// One picture download of a native ad view: an HTTP GET through the engine's fetcher, decoded as
// PNG or JPEG into the target image. It runs as a coroutine of the view, so stopping it (the view
// cleared, or given a newer ad) drops the request and its late picture never lands.
#include <string>

#include "engine/canvas/Image.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

// The large view tells how the download goes; the icon view only reports failures, as errors.
enum class DownloadLog { Progress, FailuresOnly };

engine::Coroutine DonwoladPic(engine::Engine& engine, std::string path, engine::Ref<engine::ui::Image> image, DownloadLog log);

}  // namespace game

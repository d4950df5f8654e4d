#pragma once
// Plays a video file into the picture of the ui::Image on the same object (native ad videos).
//
// Time: playback follows real time, like sound, so a paused game (time scale 0) does not freeze
// an ad. Each frame decodes only up to the picture that is due and converts only that one; a
// frame that comes late skips pictures instead of catching up one by one.
//
// Play opens `clip` and starts from its first picture; Play while playing restarts. isPlaying is
// true from Play until Stop, the clip's end (unless it loops) or a failure. A file that does not
// open or decode, or pictures over kMaxImageSide, end playback with one log line; the last good
// picture stays on the image. Disabling the player stops it.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class VideoDecoder;

class VideoPlayer final : public Component {
public:
    // Resource path of a video file under assets/ (with or without its extension); empty when the
    // layout has nothing to play yet.
    std::string clip;
    bool loop = false;

    VideoPlayer();
    ~VideoPlayer() override;

    void Play();
    void Stop();
    bool isPlaying() const { return decoder_ != nullptr; }

    void Update() override;
    void OnDisable() override;

private:
    void Fail(const std::string& why);
    // Decodes up to the picture due at position_ and shows it; false when playback ended.
    bool ShowDuePicture();

    std::unique_ptr<VideoDecoder> decoder_;
    double position_ = 0;  // seconds into the clip
};

}  // namespace engine

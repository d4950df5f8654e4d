/*
 * Plays a clip by keeping a clock and asking a decoder each frame for the picture due at that
 * time. Play opens the decoder, Update advances position_, and ShowDuePicture hands the picture to
 * the Image and handles the end, the loop and errors. Having a decoder is what counts as playing,
 * so every way of ending goes through Stop, which drops it.
 */
#include "engine/media/VideoPlayer.h"

#include <cmath>
#include <utility>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

SIREN_COMPONENT(VideoPlayer, NoBase) {
    t.Field("clip", &VideoPlayer::clip);
    t.Field("loop", &VideoPlayer::loop);
    t.Operation("Play", &VideoPlayer::Play);
    t.Operation("Stop", &VideoPlayer::Stop);
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

// Stops first, so each early return below leaves the player stopped, even if another clip was
// running.
void VideoPlayer::Play() {
    Stop();
    if (!isActiveAndEnabled()) {
        Log::Warning("VideoPlayer: cannot play on the inactive " + gameObject()->Path());
        return;
    }
    if (clip.empty()) {
        Log::Warning("VideoPlayer: no clip assigned on " + gameObject()->Path());
        return;
    }
    if (!GetComponent<ui::Image>()) {
        Log::Warning("VideoPlayer: no Image to show " + clip + " on " + gameObject()->Path());
        return;
    }
    auto file = engine().resources().Locate(clip, {"", ".mp4", ".webm", ".mkv", ".avi", ".mov"});
    if (file.empty()) {
        Fail("no such file");
        return;
    }
    std::string error;
    decoder_ = OpenVideoDecoder(file.string(), error);
    if (!decoder_) {
        Fail(error);
        return;
    }
    position_ = 0;
    // Shows the opening picture at once instead of a frame later; a decoding error can already end
    // playback here.
    ShowDuePicture();
}

void VideoPlayer::Stop() {
    decoder_.reset();
    position_ = 0;
}

void VideoPlayer::Update() {
    if (!decoder_) return;
    position_ += engine().time().unscaledDeltaTime;
    ShowDuePicture();
}

void VideoPlayer::OnDisable() { Stop(); }

bool VideoPlayer::ShowDuePicture() {
    // A loop rewinds at most once per frame, so a clip shorter than a frame cannot spin here.
    for (bool rewound = false;; rewound = true) {
        auto step = decoder_->Advance(position_);
        if (!step.error.empty()) {
            Fail(step.error);
            return false;
        }
        // Runs before the end is checked, so a clip's last picture is shown even when the same
        // step ends it.
        if (decoder_->hasDue()) {
            std::string error;
            auto picture = decoder_->TakeDue(error);
            if (!picture) {
                Fail(error);
                return false;
            }
            if (auto* image = GetComponent<ui::Image>()) image->SetSprite(Sprite::FromImage(std::move(*picture)));
        }
        if (!step.ended) return true;
        if (!decoder_->decodedAny()) {
            Fail("it holds no pictures");
            return false;
        }
        double length = decoder_->length();
        // The last picture keeps its full time: at 25 pictures a second, one that starts at 1.96 s
        // lasts until 2.00 s.
        if (position_ < length) return true;
        if (!loop) {
            Stop();
            return false;
        }
        if (rewound) return true;
        // Keeps the time that ran past the end: 2.03 s into a 2 s clip becomes 0.03 s, so loops do
        // not drift.
        position_ = std::fmod(position_, length);
        if (auto error = decoder_->Rewind(); !error.empty()) {
            Fail(error);
            return false;
        }
    }
}

void VideoPlayer::Fail(const std::string& why) {
    Log::Warning("VideoPlayer: cannot play " + clip + " on " + gameObject()->Path() + ": " + why);
    Stop();
}

}  // namespace engine

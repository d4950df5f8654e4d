#pragma once
// One open video stream, decoded in a module of its own (libsiren_video) that is loaded the first
// time a video plays: the decoding libraries pull in close to two hundred shared libraries, which
// would cost every start of the game tens of milliseconds and over 20 MB for ads that seldom show
// a video.
//
// A decoder keeps at most two decoded pictures: the latest one that is due and the first one that
// is not due yet (read ahead to learn that it is not).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Image.h"

namespace engine {

class VideoDecoder {
public:
    struct Step {
        bool ended = false;  // no picture after the due one
        std::string error;   // empty unless decoding failed
    };

    virtual ~VideoDecoder() = default;

    // Decodes until the next picture lies after `position` seconds.
    virtual Step Advance(double position) = 0;
    virtual bool hasDue() const = 0;
    virtual bool decodedAny() const = 0;
    // Seconds from the first picture to the end of the last one, once the end has been reached.
    virtual double length() const = 0;
    // The due picture in RGBA; it is given out once.
    virtual std::optional<Image> TakeDue(std::string& error) = 0;
    virtual std::string Rewind() = 0;
};

// Opens `file`, loading the decoding module on first use. Null with `error` set when the module
// is missing or the file does not play.
std::unique_ptr<VideoDecoder> OpenVideoDecoder(const std::string& file, std::string& error);

// The module's one entry point, looked up by name after loading.
using OpenVideoDecoderEntry = VideoDecoder* (*)(const char* file, std::string* error);
inline constexpr const char* kOpenVideoDecoderEntry = "siren_open_video_decoder";

}  // namespace engine

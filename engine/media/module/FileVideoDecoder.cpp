// The decoding module behind engine::OpenVideoDecoder: FFmpeg stays in this shared object, which
// the game loads only when a video plays. It uses nothing of the engine library but its headers'
// inline parts, so the module and the game never hold two copies of the engine's state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/media/VideoDecoder.h"

namespace engine {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Checked when the file opens and again for each decoded picture, as the size can change within a
// stream.
bool SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace

// Works one picture ahead: DecodeNext fills pending_, Advance moves it to due_ once its time has
// come, and TakeDue converts due_ to RGBA. Pictures that are overtaken are never converted. The
// object owns the FFmpeg structures it points to.
class FileVideoDecoder final : public VideoDecoder {
public:
    // Leaves error empty on success; on failure the half-opened decoder is destroyed and null is
    // returned.
    static std::unique_ptr<FileVideoDecoder> Open(const std::string& file, std::string& error) {
        // Our own log line tells what went wrong; the library's console chatter would only repeat it.
        av_log_set_level(AV_LOG_QUIET);
        auto decoder = std::unique_ptr<FileVideoDecoder>(new FileVideoDecoder);
        error = decoder->OpenFile(file);
        if (!error.empty()) decoder.reset();
        return decoder;
    }

    // Also runs after OpenFile stopped halfway; these functions accept pointers that are still
    // null.
    ~FileVideoDecoder() override {
        sws_freeContext(scaler_);
        av_frame_free(&pending_);
        av_frame_free(&due_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    // With pictures at 0, 0.04, 0.08 and 0.12 s and a position of 0.10, the first three pass
    // through due_ and 0.08 stays there, while 0.12 waits in pending_. A following call for 0.11
    // decodes nothing.
    Step Advance(double position) override {
        Step step;
        while (true) {
            if (!hasPending_) {
                step.error = DecodeNext(step.ended);
                if (!step.error.empty() || step.ended) return step;
                hasPending_ = true;
            }
            if (pendingSeconds_ > position) return step;
            // av_frame_move_ref overwrites its target without releasing it, so the old picture
            // must be let go first or its buffers leak.
            av_frame_unref(due_);
            av_frame_move_ref(due_, pending_);
            hasPending_ = false;
            hasDue_ = true;
        }
    }

    bool hasDue() const override { return hasDue_; }
    bool decodedAny() const override { return lastSeconds_ >= 0; }
    // Counts from the newest decoded picture, which may be the one read ahead, so it is the clip's
    // length only once Advance has reported the end.
    double length() const override { return lastSeconds_ + frameSeconds_; }

    // Call it only while hasDue() is true; otherwise due_ holds no picture.
    std::optional<Image> TakeDue(std::string& error) override {
        hasDue_ = false;
        int w = due_->width, h = due_->height;
        // Reuses the scaler while size and pixel format stay the same and replaces it when they
        // change.
        scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(due_->format), w, h, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_) {
            error = "cannot convert its pictures";
            return std::nullopt;
        }
        Image image;
        image.width = w;
        image.height = h;
        // Widening before the multiplication keeps it out of int range limits. A picture of
        // 640x360 takes 921,600 bytes, in rows of 2,560.
        image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        std::uint8_t* planes[4] = {image.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler_, due_->data, due_->linesize, 0, h, planes, strides);
        av_frame_unref(due_);
        return image;
    }

    // Returns an empty text on success. The decoder must be flushed after the seek: once drained
    // it gives no more pictures until then.
    std::string Rewind() override {
        int result = av_seek_frame(format_, stream_, startPts_, AVSEEK_FLAG_BACKWARD);
        if (result < 0) return "cannot rewind: " + AvError(result);
        avcodec_flush_buffers(codec_);
        flushing_ = false;
        hasPending_ = hasDue_ = false;
        // Without this the first picture of the new round would seem to run backwards, and
        // DecodeNext would place it after the old end.
        lastSeconds_ = -1;
        av_frame_unref(pending_);
        av_frame_unref(due_);
        return {};
    }

private:
    FileVideoDecoder() = default;

    // Returns an empty text on success. On failure it leaves what it has allocated in the members
    // for the destructor.
    std::string OpenFile(const std::string& file) {
        int result = avformat_open_input(&format_, file.c_str(), nullptr, nullptr);
        if (result < 0) return AvError(result);
        result = avformat_find_stream_info(format_, nullptr);
        if (result < 0) return AvError(result);
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return "no video stream";
        AVStream* stream = format_->streams[stream_];
        auto* parameters = stream->codecpar;
        if (!SizeAllowed(parameters->width, parameters->height))
            return "pictures of " + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) +
                   " are over the limit";
        codec_ = avcodec_alloc_context3(codec);
        pending_ = av_frame_alloc();
        due_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!codec_ || !pending_ || !due_ || !packet_) return "out of memory";
        result = avcodec_parameters_to_context(codec_, parameters);
        if (result >= 0) result = avcodec_open2(codec_, codec, nullptr);
        if (result < 0) return AvError(result);
        timeBase_ = av_q2d(stream->time_base);
        // Streams need not start at 0. Times are counted from this value, and Rewind seeks back to
        // it.
        startPts_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
        // A rate of 25/1 gives 0.04 s; an unknown rate falls back to the same. The value is always
        // above zero, which keeps the clip's length above zero for the player's loop.
        frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25.0;
        return {};
    }

    // Decodes the next picture into pending_; `ended` when there is none.
    std::string DecodeNext(bool& ended) {
        // Asks for a picture first and reads a packet only when the decoder wants more input,
        // since one packet may yield no picture or several.
        while (true) {
            int result = avcodec_receive_frame(codec_, pending_);
            if (result == 0) {
                if (!SizeAllowed(pending_->width, pending_->height))
                    return "a picture of " + std::to_string(pending_->width) + "x" + std::to_string(pending_->height) +
                           " is over the limit";
                auto pts = pending_->best_effort_timestamp;
                // With a start of 9000 and a time base of 1/90000, a timestamp of 12600 becomes
                // 0.04 s.
                pendingSeconds_ = pts == AV_NOPTS_VALUE ? lastSeconds_ + frameSeconds_ : (pts - startPts_) * timeBase_;
                // Keeps times from running backwards: after a picture at 1.00 s, one stamped 0.96
                // s is placed at 1.04 s when a frame lasts 0.04 s.
                if (lastSeconds_ >= 0 && pendingSeconds_ < lastSeconds_) pendingSeconds_ = lastSeconds_ + frameSeconds_;
                lastSeconds_ = pendingSeconds_;
                return {};
            }
            if (result == AVERROR_EOF) {
                ended = true;
                return {};
            }
            if (result != AVERROR(EAGAIN)) return "cannot decode: " + AvError(result);
            // The file has been read to its end, so a decoder that still asks for input has
            // nothing left to give.
            if (flushing_) {
                ended = true;
                return {};
            }
            result = av_read_frame(format_, packet_);
            if (result < 0) {
                // End of file (or a cut-off one): hand the decoder what it still holds.
                avcodec_send_packet(codec_, nullptr);
                flushing_ = true;
                continue;
            }
            // Packets of other streams, such as sound, are skipped; result then still holds the
            // successful read.
            if (packet_->stream_index == stream_) result = avcodec_send_packet(codec_, packet_);
            // The decoder keeps its own reference to the data, so the packet can be emptied for
            // the next read.
            av_packet_unref(packet_);
            if (result < 0 && result != AVERROR(EAGAIN)) return "cannot decode: " + AvError(result);
        }
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* pending_ = nullptr;
    AVFrame* due_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    std::int64_t startPts_ = 0;
    double frameSeconds_ = 1.0 / 25.0;
    double pendingSeconds_ = 0;
    // Start time of the newest decoded picture; -1 means none since opening or rewinding.
    double lastSeconds_ = -1;
    bool hasPending_ = false;
    bool hasDue_ = false;
    bool flushing_ = false;
};

}  // namespace engine

// C linkage and default visibility keep the plain name findable in the loaded library. The caller
// owns the returned decoder; null means failure, with the reason in error, which must not be null.
extern "C" __attribute__((visibility("default"))) engine::VideoDecoder* siren_open_video_decoder(const char* file,
                                                                                                std::string* error) {
    return engine::FileVideoDecoder::Open(file, *error).release();
}

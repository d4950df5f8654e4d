/*
 * Encodes a list of colours into a video file with libavcodec and libavformat. WriteClip sets up
 * the container and encoder and writes the header, then sends one flat frame per colour and moves
 * the finished packets into the file. A final flush comes before the trailer, so no picture is
 * left in the encoder.
 */
#pragma once
// Writes small MJPEG clips in an AVI file, one solid colour per picture, so video tests know
// exactly which picture is due when.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mediatest {

struct Rgb {
    int r, g, b;
};

// Distinct enough to tell apart after lossy coding.
inline const std::vector<Rgb> kEightColours = {{220, 30, 30},  {30, 200, 40},   {40, 40, 220},  {230, 230, 230},
                                               {20, 20, 20},   {220, 210, 40},  {40, 200, 210}, {200, 40, 200}};

// Must return void because the ASSERT macros return from it; a failure ends this function only,
// and the calling test runs on.
inline void WriteClip(const std::filesystem::path& file, const std::vector<Rgb>& colours, int width, int height,
                      int fps = 10) {
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "avi", file.string().c_str()), 0);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    ASSERT_TRUE(codec);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    // One tick is one picture, so the index serves as timestamp: at 10 fps picture 3 is due at 0.3
    // s.
    encoder->time_base = {1, fps};
    encoder->framerate = {fps, 1};
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    // Fixes the quality instead of aiming at a bit rate; the quantiser of 2 is given in lambda
    // units.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 2;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(encoder, codec, nullptr), 0);
    AVStream* stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    ASSERT_GE(avio_open(&format->pb, file.string().c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(format, nullptr), 0);

    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        // Stops both when the encoder wants more input and when it is fully flushed. Writing a
        // packet hands over its data and leaves it blank, so one packet serves the whole loop.
        while (avcodec_receive_packet(encoder, packet) == 0) {
            // Writing the header may have changed the stream's time base, so timestamps are
            // converted from the encoder's.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (std::size_t i = 0; i < colours.size(); ++i) {
        AVFrame* frame = av_frame_alloc();
        frame->format = encoder->pix_fmt;
        frame->width = width;
        frame->height = height;
        // Needs the format and size set above. Rows may be padded, so pixels are addressed through
        // linesize, not width.
        av_frame_get_buffer(frame, 0);
        // Full-range BT.601, as the J formats use.
        const auto [r, g, b] = colours[i];
        // The added 0.5 rounds to nearest, as the cast cuts off: {220, 30, 30} gives y 87, cb 96
        // and cr 223.
        auto y = static_cast<std::uint8_t>(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
        auto cb = static_cast<std::uint8_t>(128 - 0.168736 * r - 0.331264 * g + 0.5 * b + 0.5);
        auto cr = static_cast<std::uint8_t>(128 + 0.5 * r - 0.418688 * g - 0.081312 * b + 0.5);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) frame->data[0][row * frame->linesize[0] + col] = y;
        // Colour planes have half the size each way, rounded up so that an odd edge is covered: 5
        // rows need 3.
        for (int row = 0; row < (height + 1) / 2; ++row)
            for (int col = 0; col < (width + 1) / 2; ++col) {
                frame->data[1][row * frame->linesize[1] + col] = cb;
                frame->data[2][row * frame->linesize[2] + col] = cr;
            }
        frame->pts = static_cast<std::int64_t>(i);
        frame->quality = encoder->global_quality;
        avcodec_send_frame(encoder, frame);
        av_frame_free(&frame);
        drain();
    }
    // A null frame tells the encoder that no more input comes, so the last drain gets whatever it
    // still holds.
    avcodec_send_frame(encoder, nullptr);
    drain();
    av_write_trailer(format);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    avio_closep(&format->pb);
    avformat_free_context(format);
}

}  // namespace mediatest

// Writing sounds out: WAV for the short effects the game plays often (no decoding cost), Ogg
// Vorbis for the long ones, so the shipped game stays small.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

// Emits the low byte first by shifting, so the file comes out little-endian as RIFF requires,
// whatever the host's byte order: 4036 (0x0FC4) becomes C4 0F 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Sounds are made at whatever level is convenient and leave here at most 0.95 of full scale.
double Gain(const Sound& sound) {
    // One peak is shared by both channels, so scaling keeps the stereo balance. A peak of 1.9
    // gives a gain of 0.5; quieter sounds are never raised, and silence returns 1.0 without
    // dividing by zero.
    double peak = 0;
    for (double s : sound.left) peak = std::max(peak, std::abs(s));
    for (double s : sound.right) peak = std::max(peak, std::abs(s));
    return peak > 0.95 ? 0.95 / peak : 1.0;
}

// Without flush, libogg hands over a page only once enough data has gathered; with it, whatever is
// pending is forced out. The page points into the stream's own memory, so its bytes are copied
// before the next call.
void AppendPages(ogg_stream_state& stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

}  // namespace

// Subtracts the mean shaped as a raised cosine rather than as a constant, so the first sample
// stays untouched and the ends gain no step that would click. A non-empty right channel must be as
// long as the left, since n serves both.
void RemoveOffset(Sound& sound) {
    const size_t n = sound.left.size();
    // With a single sample the curve is zero at its only point, so nothing could be removed.
    if (n < 2) return;
    for (auto* channel : {&sound.left, &sound.right}) {
        if (channel->empty()) continue;
        double mean = 0;
        for (double s : *channel) mean += s;
        mean /= static_cast<double>(n);
        // The raised cosine averages 1/2, hence twice the mean at its top.
        for (size_t i = 0; i < n; ++i)
            (*channel)[i] -= 2 * mean * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
    }
}

std::string Wav(const Sound& sound) {
    const double gain = Gain(sound);
    const int channels = sound.stereo ? 2 : 1;
    auto dataBytes = static_cast<std::uint32_t>(sound.left.size() * 2 * static_cast<size_t>(channels));
    std::string out = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data chunk
    // header, then the samples. 1000 stereo frames are 4000 data bytes, giving 4036.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sound.rate));
    PutU32(out, static_cast<std::uint32_t>(sound.rate * 2 * channels));
    PutU16(out, static_cast<std::uint16_t>(2 * channels));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    auto put = [&](double s) {
        // Scaling by 32767 keeps both +1.0 and -1.0 inside 16 bits. The step through int16_t
        // preserves the two's complement pattern, so -1 is written as FF FF.
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767))));
    };
    // Samples interleave left then right; a stereo sound needs a right channel at least as long as
    // the left.
    for (size_t i = 0; i < sound.left.size(); ++i) {
        put(sound.left[i]);
        if (sound.stereo) put(sound.right[i]);
    }
    return out;
}

std::string Ogg(const Sound& sound, float quality) {
    const double gain = Gain(sound);
    const int channels = sound.stereo ? 2 : 1;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sound.rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "siren soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5153);  // a fixed serial keeps the output the same on every run

    std::string out;
    ogg_packet header, commentPacket, codebook;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    // Vorbis audio must start on a fresh page, so the three headers are flushed out first.
    AppendPages(stream, out, /*flush=*/true);

    // Pulls out each block the encoder can complete so far. Packets come from the bitrate manager,
    // which is why vorbis_analysis gets no packet of its own.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                AppendPages(stream, out, false);
            }
        }
    };
    // Feeding in pieces bounds the encoder's buffer: 9000 frames go in as 4096, 4096 and 808.
    constexpr int kChunk = 4096;
    for (int at = 0; at < sound.frames(); at += kChunk) {
        int n = std::min(kChunk, sound.frames() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            buffer[0][i] = static_cast<float>(std::clamp(sound.left[static_cast<size_t>(at + i)] * gain, -1.0, 1.0));
            if (sound.stereo)
                buffer[1][i] = static_cast<float>(std::clamp(sound.right[static_cast<size_t>(at + i)] * gain, -1.0, 1.0));
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    // Writing zero samples marks the end of the stream, letting the last drain release the tail
    // still held for block overlap.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    AppendPages(stream, out, true);

    // Teardown runs against the setup order, because the block refers to the dsp state and that
    // refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace soundgen

/*
 * Compresses one RGB picture to PNG in memory with FFmpeg and, through WritePng, stores the bytes
 * in a file.
 */
#include "host/Png.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstring>
#include <fstream>
#include <memory>

namespace orv {

namespace {

// Lets unique_ptr free the context on every return path; FFmpeg's free functions want the address
// of the pointer, here that of the local copy.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

} // namespace

std::string EncodePng(const uint8_t* rgb, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& png) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec) return "this FFmpeg has no PNG encoder";
    std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!context || !frame || !packet) return "out of memory";
    context->width = static_cast<int>(width);
    context->height = static_cast<int>(height);
    context->pix_fmt = AV_PIX_FMT_RGB24;
    // Encoding needs a time base from the caller, though a single picture has no timing to
    // express.
    context->time_base = {1, 1};
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return "the PNG encoder did not open";

    frame->format = AV_PIX_FMT_RGB24;
    frame->width = context->width;
    frame->height = context->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return "out of memory";
    // Copied row by row because FFmpeg may pad its rows: `linesize` can exceed width * 3, while
    // `rgb` is tightly packed.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(frame->data[0] + y * static_cast<size_t>(frame->linesize[0]),
                    rgb + y * width * 3, width * 3);

    // The null frame tells the encoder that no more pictures follow, so it hands out the packet
    // even if it would otherwise wait for more input.
    if (avcodec_send_frame(context.get(), frame.get()) < 0 ||
        avcodec_send_frame(context.get(), nullptr) < 0 ||
        avcodec_receive_packet(context.get(), packet.get()) < 0)
        return "the PNG encoder failed";
    png.assign(packet->data, packet->data + packet->size);
    return {};
}

std::string WritePng(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> png;
    std::string error = EncodePng(rgb, width, height, png);
    if (!error.empty()) return error;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing before the test flushes the buffer, so a full disk shows up here, as does a failed
    // open.
    file.close();
    if (!file) return "cannot write " + path;
    return {};
}

} // namespace orv

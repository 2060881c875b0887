/*
 * Reads one track of a video through FFmpeg, either pictures one at a time or the whole sound as
 * 16-bit stereo. Both ways of opening, by path or from memory, end in finishOpen, which picks the
 * track and sets up its decoder; reading comes after that. Reading is a loop that asks the decoder
 * for output and feeds it packets when it has none, until the file ends and the decoder is
 * drained. Pictures are converted to pixels at once, or handed on unconverted for a
 * VideoPictureConverter to finish. The first failure is kept as the error text and ends the
 * reading.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Comma-separated demuxer names in the form FFmpeg's format_whitelist option takes; a container
// outside the list fails to open.
constexpr const char* kFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2";
// FFmpeg compares this list with decoder names, while allowedCodec compares codec ids. A new codec
// has to be added to both, or one of the two checks still refuses it.
constexpr const char* kCodecs = "vp8,vp9,h264,opus,vorbis,aac";

// The track decides which ids count: Opus is accepted for Sound but refused for Picture.
bool allowedCodec(AVCodecID id, VideoDecoder::Track track) {
    if (track == VideoDecoder::Track::Picture)
        return id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_H264;
    return id == AV_CODEC_ID_OPUS || id == AV_CODEC_ID_VORBIS || id == AV_CODEC_ID_AAC;
}

// FFmpeg's own chatter stays out of the log; our errors say what matters.
void quietLibraries() { av_log_set_level(AV_LOG_QUIET); }

// av_strerror writes a generic text even for a code it does not know, so the result is usable for
// any code.
std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The picture's colours into 0xAARRGGBB pixels of the track's size, through a
// scaler kept (and remade when the picture's kind changes) in `scaler`.
bool toPixels(SwsContext*& scaler, const AVFrame* f, int w, int h, std::vector<std::uint32_t>& pixels) {
    // The call returns the old scaler when nothing changed, and otherwise frees it and makes a new
    // one, so the result must replace the stored pointer even when it is null. SWS_POINT takes the
    // nearest pixel without blending, which shows when the picture's size differs from w x h.
    scaler = sws_getCachedContext(scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                  AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // Both sides are widened before the multiplication, so the product is not computed in int.
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    // The pitch is in bytes, four for each pixel: a row of 640 pixels takes 2560.
    int pitches[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, pitches);
    return true;
}

}  // namespace

// Owns a reference to one decoded picture until it is converted. Copying is ruled out because two
// owners would free the same frame.
struct UnconvertedPicture {
    AVFrame* frame = nullptr;
    UnconvertedPicture() = default;
    UnconvertedPicture(const UnconvertedPicture&) = delete;
    UnconvertedPicture& operator=(const UnconvertedPicture&) = delete;
    ~UnconvertedPicture() { av_frame_free(&frame); }
};

// Each converter has a scaler of its own, so converting does not touch the decoder's.
struct VideoPictureConverter::Impl {
    SwsContext* scaler = nullptr;
    ~Impl() { sws_freeContext(scaler); }
};

VideoPictureConverter::VideoPictureConverter() : d_(std::make_unique<Impl>()) {}
// Defaulted here rather than in the class, because unique_ptr can delete Impl only where its
// definition is known.
VideoPictureConverter::~VideoPictureConverter() = default;

// Finishes a frame that nextFrame left unconverted, at the width and height stored in it. The
// picture is taken out of the frame first, so it is released whether or not the conversion works,
// and a second call on the same frame returns false and leaves the pixels as they are.
bool VideoPictureConverter::convert(VideoFrame& frame) {
    const std::shared_ptr<const UnconvertedPicture> picture = std::move(frame.unconverted);
    frame.unconverted.reset();
    if (!picture || !picture->frame) return false;
    if (toPixels(d_->scaler, picture->frame, frame.width, frame.height, frame.pixels)) return true;
    // The buffer was filled for some earlier picture, if at all, so a failed conversion leaves it
    // empty.
    frame.pixels.clear();
    return false;
}

// The FFmpeg objects of one open track. The pointers stay null until the opening step that makes
// them, and the destructor accepts any mix of null and set ones, so a failed open needs no
// clean-up of its own.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    // Borrowed from the caller of openMemory, not copied: the bytes must stay valid as long as the
    // decoder reads.
    const std::uint8_t* memory = nullptr;
    std::size_t memorySize = 0, memoryAt = 0;
    AVCodecContext* codec = nullptr;
    // Belongs to `format` and goes with it, so the destructor does not free it.
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler was set up for; a stream may change it midway.
    int resamplerRate = 0, resamplerFormat = -1;
    AVChannelLayout resamplerLayout{};
    // Set once the end of the file is reached; from then on no more packets are read.
    bool draining = false;
    // NAN stands for "no picture yet". firstTime is in the file's own time, previousTime is
    // counted from the first picture.
    double firstTime = NAN, previousTime = NAN;

    ~Impl() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // This must come before the memory reader is freed, as the format context still points to
        // it. With custom input FFmpeg leaves that reader to us.
        avformat_close_input(&format);
        if (io) {
            // The buffer is freed through the context and not through the pointer openMemory
            // allocated, because FFmpeg may have replaced it; avio_context_free does not free it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Gives FFmpeg the next bytes of the memory block. With 10000 bytes and requests of 4096 it
    // returns 4096, 4096, 1808 and then AVERROR_EOF; the end is reported by that code and not by
    // 0.
    static int readMemory(void* opaque, std::uint8_t* buffer, int size) {
        auto* d = static_cast<Impl*>(opaque);
        const std::size_t left = d->memorySize - d->memoryAt;
        if (left == 0 || size <= 0) return AVERROR_EOF;
        const std::size_t n = std::min(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, d->memory + d->memoryAt, n);
        d->memoryAt += n;
        return static_cast<int>(n);
    }
    static std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
        auto* d = static_cast<Impl*>(opaque);
        const auto size = static_cast<std::int64_t>(d->memorySize);
        // A question about the total size, which must not move the position.
        if (whence == AVSEEK_SIZE) return size;
        whence &= ~AVSEEK_FORCE;
        std::int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<std::int64_t>(d->memoryAt)
                            : whence == SEEK_END ? size
                                                 : -1;
        // The offset is limited to the block's size before it is added, so the sum cannot
        // overflow.
        if (base < 0 || offset > size || offset < -size) return AVERROR(EINVAL);
        const std::int64_t at = base + offset;
        // The end itself is a valid position, where the next read reports the end. In a block of
        // 1000 bytes at position 400, a move of -500 gives -100 and is refused, with the position
        // unchanged.
        if (at < 0 || at > size) return AVERROR(EINVAL);
        d->memoryAt = static_cast<std::size_t>(at);
        return at;
    }
};

VideoDecoder::VideoDecoder() : d_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

// Keeps the first error only, as later ones tend to follow from it. The result is false in every
// case, so callers can return it directly; code 0 means there is no FFmpeg detail to append.
bool VideoDecoder::fail(const std::string& what, int code) {
    if (error_.empty()) error_ = code ? what + " (" + ffmpegError(code) + ")" : what;
    return false;
}

bool VideoDecoder::open(const std::string& path, Track track) {
    quietLibraries();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "codec_whitelist", kCodecs, 0);
    // Limits input to local files, including whatever else the container might make FFmpeg open.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int r = avformat_open_input(&d_->format, path.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (r < 0) {
        if (r == AVERROR(ENOENT)) return fail("no such file");
        return fail("not a video file we can read", r);
    }
    return finishOpen(track);
}

// Opens a video held in memory, by giving FFmpeg a reader over the block in place of a path.
bool VideoDecoder::openMemory(const std::uint8_t* data, std::size_t size, Track track) {
    quietLibraries();
    d_->memory = data;
    // Null data counts as an empty block, so readMemory reports the end at once.
    d_->memorySize = data ? size : 0;
    constexpr int kBuffer = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    d_->io = buffer ? avio_alloc_context(buffer, kBuffer, 0, d_.get(), &Impl::readMemory, nullptr, &Impl::seekMemory)
                    : nullptr;
    if (!d_->io) {
        // Without a context the buffer is still ours; once the context exists, Impl's destructor
        // frees both.
        av_free(buffer);
        return fail("out of memory");
    }
    // Allocated by hand because the reader has to be in place before avformat_open_input runs.
    d_->format = avformat_alloc_context();
    if (!d_->format) return fail("out of memory");
    d_->format->pb = d_->io;
    d_->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "codec_whitelist", kCodecs, 0);
    const int r = avformat_open_input(&d_->format, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (r < 0) return fail("not a video file we can read", r);  // the format context is freed on failure
    return finishOpen(track);
}

// The common end of both ways to open: finds the track, checks it, and prepares the decoder,
// packet and frame that the reading methods reuse.
bool VideoDecoder::finishOpen(Track track) {
    // Some containers tell too little in their header, so FFmpeg reads ahead here; those packets
    // are still delivered later by av_read_frame.
    int r = avformat_find_stream_info(d_->format, nullptr);
    if (r < 0) return fail("its tracks cannot be read", r);
    const AVMediaType type = track == Track::Picture ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(d_->format, type, -1, -1, &decoder, 0);
    if (index < 0) {
        // Stream and codec stay null, so hasSound() is false and readAllSound succeeds with no
        // samples.
        if (track == Track::Sound) return true;  // no sound: nothing to read, not an error
        return fail("it has no picture track");
    }
    d_->stream = d_->format->streams[index];
    const AVCodecParameters* par = d_->stream->codecpar;
    if (!decoder || !allowedCodec(par->codec_id, track))
        return fail(std::string("its ") + (track == Track::Picture ? "picture" : "sound") + " codec \"" +
                    avcodec_get_name(par->codec_id) + "\" is not one the game plays");
    // The declared size is checked before a decoder is set up for it; nextFrame checks each
    // decoded picture again.
    if (track == Track::Picture && (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide))
        return fail("its picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) +
                    " is out of range");
    d_->codec = avcodec_alloc_context3(decoder);
    if (!d_->codec) return fail("out of memory");
    r = avcodec_parameters_to_context(d_->codec, par);
    if (r < 0) return fail("its codec settings cannot be read", r);
    // With one thread the decoding runs in the calling thread and FFmpeg starts no workers.
    d_->codec->thread_count = 1;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "codec_whitelist", kCodecs, 0);
    r = avcodec_open2(d_->codec, decoder, &options);
    av_dict_free(&options);
    if (r < 0) return fail("its decoder cannot be opened", r);
    d_->packet = av_packet_alloc();
    d_->frame = av_frame_alloc();
    if (!d_->packet || !d_->frame) return fail("out of memory");
    return true;
}

// The size comes from the track's parameters and not from the last picture, so output frames keep
// one size even if the pictures change theirs. It is 0 when no decoder was made.
int VideoDecoder::width() const { return d_->codec && d_->stream ? d_->stream->codecpar->width : 0; }
int VideoDecoder::height() const { return d_->codec && d_->stream ? d_->stream->codecpar->height : 0; }
bool VideoDecoder::hasPicture() const { return d_->stream && d_->stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO; }
bool VideoDecoder::hasSound() const { return d_->stream && d_->stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO; }

// Tries the average rate, then the stream's base rate, and takes the first between 1 and 240 per
// second. 30000/1001 gives about 29.97 and so 0.0334 s; if neither rate fits, 1/30 s is assumed.
double VideoDecoder::frameInterval() const {
    if (d_->stream) {
        for (AVRational rate : {d_->stream->avg_frame_rate, d_->stream->r_frame_rate}) {
            const double fps = rate.den > 0 ? av_q2d(rate) : 0;
            if (fps >= 1 && fps <= 240) return 1.0 / fps;
        }
    }
    return 1.0 / 30;
}

// FFmpeg counts the duration in microseconds, so 2500000 becomes 2.5 s. An unknown length gives 0.
double VideoDecoder::declaredLength() const {
    if (!d_->format || d_->format->duration == AV_NOPTS_VALUE || d_->format->duration <= 0) return 0;
    return static_cast<double>(d_->format->duration) / AV_TIME_BASE;
}

// Sends the next packet of our track to the decoder (or the end of the stream).
// False on a read or decode error.
namespace {
// Ended means that the file has no more packets, not that the output is over: the decoder may
// still hold pictures or sound.
enum class Feed { Sent, Ended, Error };
}

// To be called only after avcodec_receive_frame has answered EAGAIN, as both reading loops do. The
// decoder then has room for a packet, which matters because a packet is offered only once.
static Feed feedDecoder(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet,
                        int& code) {
    for (;;) {
        int r = av_read_frame(format, packet);
        if (r == AVERROR_EOF) {
            // A null packet tells the decoder to give out what it still holds.
            avcodec_send_packet(codec, nullptr);
            return Feed::Ended;
        }
        if (r < 0) {
            code = r;
            return Feed::Error;
        }
        if (packet->stream_index != stream->index) {
            // Each packet read holds a reference of its own, so packets of other tracks must be
            // released as well.
            av_packet_unref(packet);
            continue;
        }
        r = avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            code = r;
            return Feed::Error;
        }
        return Feed::Sent;
    }
}

// Switches nextFrame to reading times without decoding; it needs an open picture track. VP8 and
// VP9 packets come in the order they are shown, while H.264 may store pictures in another order,
// so its packet times would not match the decoded ones.
bool VideoDecoder::readTimesOnly() {
    if (!d_->stream || !hasPicture()) return false;
    const AVCodecID id = d_->stream->codecpar->codec_id;
    if (id != AV_CODEC_ID_VP8 && id != AV_CODEC_ID_VP9) return false;
    timesOnly_ = true;
    return true;
}

// The time of a picture, seconds from the first, as the decoded pictures are stamped.
double VideoDecoder::stamp(std::int64_t timestamp) {
    const double interval = frameInterval();
    double t = NAN;
    if (timestamp != AV_NOPTS_VALUE) t = static_cast<double>(timestamp) * av_q2d(d_->stream->time_base);
    if (!std::isfinite(t)) t = std::isfinite(d_->previousTime) ? d_->previousTime + interval : 0;
    // The first picture sets the zero point, so its own time comes out as 0 whatever the file
    // starts at.
    if (!std::isfinite(d_->firstTime)) d_->firstTime = t;
    // Pictures never go back in time, whatever the stamps say.
    double shown = t - d_->firstTime;
    // At 25 pictures a second, stamps of 0.04, 0.08 and 0.08 s become 0, 0.04 and 0.08: the third
    // equals the second and is moved on by one interval of 0.04.
    if (std::isfinite(d_->previousTime) && shown <= d_->previousTime) shown = d_->previousTime + interval;
    d_->previousTime = shown;
    lastTime_ = shown;
    return shown;
}

// Takes the next packet of the track as one picture and reads only its time. No decoder is
// involved, so the end of the file is also the end of the pictures.
bool VideoDecoder::nextTime(VideoFrame& out) {
    if (d_->draining) return false;
    AVPacket* p = d_->packet;
    for (;;) {
        const int r = av_read_frame(d_->format, p);
        if (r == AVERROR_EOF) {
            d_->draining = true;
            return false;
        }
        if (r < 0)
            return fail(r == AVERROR_INVALIDDATA ? "the file is damaged or cut short" : "the file cannot be read", r);
        if (p->stream_index == d_->stream->index) break;
        av_packet_unref(p);
    }
    // Without a presentation time the decoding time is used; for the codecs let through here the
    // two orders agree.
    const std::int64_t timestamp = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    av_packet_unref(p);
    out.width = width();
    out.height = height();
    // A frame reused by the caller must not keep the pixels of an earlier picture beside the new
    // time.
    out.pixels.clear();
    out.unconverted.reset();
    out.time = stamp(timestamp);
    return true;
}

// Returns false both at the end of the track and on failure; only a failure sets the error text.
bool VideoDecoder::nextFrame(VideoFrame& out) {
    if (failed() || !d_->codec || !hasPicture()) return false;
    if (timesOnly_) return nextTime(out);
    for (;;) {
        int r = avcodec_receive_frame(d_->codec, d_->frame);
        if (r == AVERROR_EOF) return false;
        if (r == 0) break;
        if (r != AVERROR(EAGAIN)) return fail("a picture cannot be decoded", r);
        // After the end was sent, a decoder asking for more input has nothing left to give.
        if (d_->draining) return false;
        int code = 0;
        const Feed f = feedDecoder(d_->format, d_->codec, d_->stream, d_->packet, code);
        if (f == Feed::Error)
            return fail(code == AVERROR_INVALIDDATA ? "the file is damaged or cut short" : "the file cannot be read", code);
        // The loop goes on after the end of the file, to collect the pictures the decoder still
        // holds.
        if (f == Feed::Ended) d_->draining = true;
    }
    AVFrame* f = d_->frame;
    const int w = width(), h = height();
    // The stream may change its picture size midway, so the check in finishOpen does not cover
    // this one.
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) {
        av_frame_unref(f);
        return fail("a picture has a size out of range");
    }
    out.width = w;
    out.height = h;
    out.unconverted.reset();
    if (keepUnconverted_) {
        // Whether the conversion would work is known now, so that a picture that
        // cannot be converted ends the track here, as it does when converted at once.
        if (!sws_isSupportedInput(static_cast<AVPixelFormat>(f->format))) {
            av_frame_unref(f);
            return fail("a picture's pixel format cannot be converted");
        }
        auto kept = std::make_shared<UnconvertedPicture>();
        // The clone refers to the same picture data instead of copying it, and keeps it alive when
        // the decoder's own frame is released and reused.
        kept->frame = av_frame_clone(f);
        if (!kept->frame) {
            av_frame_unref(f);
            return fail("out of memory");
        }
        out.pixels.clear();
        out.unconverted = std::move(kept);
    } else if (!toPixels(d_->scaler, f, w, h, out.pixels)) {
        av_frame_unref(f);
        return fail("a picture's pixel format cannot be converted");
    }

    // Stamped only once the picture is usable, so that a failed one does not move the times on.
    out.time = stamp(f->best_effort_timestamp);
    av_frame_unref(f);
    return true;
}

// Decodes the sound from the current position to the end or to maxSeconds, replacing what was in
// `out`. Nothing rewinds the file, so a second call does not start over.
bool VideoDecoder::readAllSound(DecodedAudio& out, double maxSeconds) {
    out.samples.clear();
    if (failed()) return false;
    if (!d_->codec || !hasSound()) return true;
    // Counts single values, not pairs. The cast comes before the multiplication by the channels,
    // so the limit falls on a whole pair; a negative maxSeconds gives 0.
    const std::size_t limit = static_cast<std::size_t>(std::max(0.0, maxSeconds) * DecodedAudio::kFrequency) * DecodedAudio::kChannels;
    std::vector<std::int16_t> block;
    // Appends the converted block to the output. The room is an upper bound that includes samples
    // held back by the resampler, so only the count really returned is copied. A null input with
    // count 0 empties the resampler.
    auto convert = [&](const std::uint8_t** in, int count) -> bool {
        const int room = swr_get_out_samples(d_->resampler, count);
        if (room < 0) return fail("the sound cannot be resampled", room);
        if (room == 0) return true;
        block.resize(static_cast<std::size_t>(room) * DecodedAudio::kChannels);
        std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(block.data());
        const int got = swr_convert(d_->resampler, &dst, room, in, count);
        if (got < 0) return fail("the sound cannot be resampled", got);
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * DecodedAudio::kChannels);
        return true;
    };
    for (;;) {
        int r = avcodec_receive_frame(d_->codec, d_->frame);
        if (r == AVERROR_EOF) break;
        if (r == AVERROR(EAGAIN)) {
            if (d_->draining) break;
            int code = 0;
            const Feed f = feedDecoder(d_->format, d_->codec, d_->stream, d_->packet, code);
            if (f == Feed::Error)
                return fail(code == AVERROR_INVALIDDATA ? "the sound is damaged or cut short" : "the file cannot be read", code);
            if (f == Feed::Ended) d_->draining = true;
            continue;
        }
        if (r < 0) return fail("the sound cannot be decoded", r);
        AVFrame* f = d_->frame;
        // The resampler follows the frames: their rate, format and channels may change.
        if (!d_->resampler || f->sample_rate != d_->resamplerRate || f->format != d_->resamplerFormat ||
            av_channel_layout_compare(&f->ch_layout, &d_->resamplerLayout) != 0) {
            if (d_->resampler) {
                // The old resampler still holds the last samples before the change; they must come
                // out ahead of the new ones or be lost.
                const bool ok = convert(nullptr, 0);
                if (!ok) return false;
            }
            swr_free(&d_->resampler);
            AVChannelLayout in{};
            if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0) {
                if (f->ch_layout.nb_channels <= 0 || f->ch_layout.nb_channels > 64) {
                    av_frame_unref(f);
                    return fail("the sound has no usable channels");
                }
                // Only the number of channels is known here, so FFmpeg's usual layout for that
                // number is assumed: two channels become stereo.
                av_channel_layout_default(&in, f->ch_layout.nb_channels);
            } else if (av_channel_layout_copy(&in, &f->ch_layout) < 0) {
                av_frame_unref(f);
                return fail("out of memory");
            }
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            r = f->sample_rate > 0 && f->sample_rate <= 768000
                    ? swr_alloc_set_opts2(&d_->resampler, &stereo, AV_SAMPLE_FMT_S16, DecodedAudio::kFrequency, &in,
                                          static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr)
                    : AVERROR(EINVAL);
            av_channel_layout_uninit(&in);
            if (r >= 0) r = swr_init(d_->resampler);
            if (r < 0) {
                av_frame_unref(f);
                return fail("the sound's format cannot be converted", r);
            }
            d_->resamplerRate = f->sample_rate;
            d_->resamplerFormat = f->format;
            av_channel_layout_uninit(&d_->resamplerLayout);
            // The frame's own layout is remembered, not the assumed one. Otherwise a track with an
            // unspecified layout would differ at every frame and the resampler would be rebuilt
            // each time.
            av_channel_layout_copy(&d_->resamplerLayout, &f->ch_layout);
        }
        // extended_data covers every channel, while data has room for eight planes only.
        const bool ok = convert(const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
        av_frame_unref(f);
        if (!ok) return false;
        // The check comes after a whole decoded block, so the output may run past the limit; the
        // excess is cut off after the loop.
        if (out.samples.size() >= limit) break;
    }
    if (d_->resampler && !convert(nullptr, 0)) return false;
    if (out.samples.size() > limit) out.samples.resize(limit);
    lastTime_ = out.seconds();
    return true;
}

}  // namespace engine

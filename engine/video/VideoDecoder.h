#pragma once
// Reads one video file with FFmpeg: its pictures in display order as BGRA
// frames, or its first sound track as 16-bit stereo samples at 48 kHz.
// No threads of its own; the video player runs it on a worker.
//
// Only the containers and codecs our videos use are opened (WebM/Matroska and
// MP4; VP8, VP9, H.264, Opus, Vorbis, AAC), so a stray file never reaches the
// rest of FFmpeg's decoders. Whatever is wrong with a file (missing, cut short,
// damaged, too large) ends in error() with a sentence that says so.
//
// The browser build has no FFmpeg: its twin (VideoDecoder.web.cpp) opens nothing, and
// every open() fails with that reason; the browser's video player needs no decoder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture as the decoder gave it, before its colours are converted (it holds
// on to FFmpeg's own buffer until it is dropped).
struct UnconvertedPicture;

struct VideoFrame {
    double time = 0;  // seconds from the first picture
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row from the top
    // Set instead of pixels when the decoder keeps pictures unconverted;
    // VideoPictureConverter fills the pixels from it when they are needed.
    std::shared_ptr<const UnconvertedPicture> unconverted;
};

// Turns unconverted pictures into pixels, the same pixels the decoder would have
// given; it keeps its converter between pictures of the same kind.
class VideoPictureConverter {
public:
    VideoPictureConverter();
    ~VideoPictureConverter();
    VideoPictureConverter(const VideoPictureConverter&) = delete;
    VideoPictureConverter& operator=(const VideoPictureConverter&) = delete;
    // Fills frame.pixels from frame.unconverted and drops that; false when there
    // is no picture to convert, or (with no pixels) when it cannot be converted.
    bool convert(VideoFrame& frame);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

struct DecodedAudio {
    static constexpr int kFrequency = 48000;
    static constexpr int kChannels = 2;
    std::vector<std::int16_t> samples;  // interleaved left, right
    double seconds() const { return static_cast<double>(samples.size()) / (kFrequency * kChannels); }
};

class VideoDecoder {
public:
    enum class Track { Picture, Sound };
    // Pictures larger than this on a side are refused (a damaged header must not
    // ask for gigabytes).
    static constexpr int kMaxSide = 4096;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a file for one of its tracks. False with error() set.
    bool open(const std::string& path, Track track);
    // The same over bytes in memory, which must outlive the decoder.
    bool openMemory(const std::uint8_t* data, std::size_t size, Track track);

    // The next picture (Track::Picture). False at the end of the track or on an
    // error: failed() tells them apart.
    bool nextFrame(VideoFrame& out);
    // From now on nextFrame leaves the colour conversion, a good part of the cost
    // of a picture, to whoever needs the picture: out.unconverted is set and
    // out.pixels is empty. For runs that draw few of the pictures or none.
    void keepPicturesUnconverted(bool on) { keepUnconverted_ = on; }
    // From now on nextFrame gives only each picture's time (and the track's size),
    // read from the file without decoding the picture, when the codec shows its
    // pictures in the order they are stored (VP8, VP9): for runs that draw none of
    // them. A picture damaged inside goes unnoticed then; a file that cannot be
    // read, or is cut short, still ends the track as it does when decoded.
    // False (and nothing changes) for a codec that reorders its pictures.
    bool readTimesOnly();
    // The whole sound track, up to `maxSeconds` (Track::Sound). False on an error;
    // a file without sound gives true and no samples.
    bool readAllSound(DecodedAudio& out, double maxSeconds = 600);

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const;
    int height() const;
    bool hasPicture() const;
    bool hasSound() const;
    // Seconds between pictures (from the stream's frame rate; 1/30 when unknown).
    double frameInterval() const;
    // The length the container declares, 0 when it does not.
    double declaredLength() const;
    // The last time read from the file, for "cut short" reports.
    double lastTime() const { return lastTime_; }

private:
    struct Impl;
    bool finishOpen(Track track);
    bool nextTime(VideoFrame& out);
    double stamp(std::int64_t timestamp);
    bool fail(const std::string& what, int code = 0);
    std::unique_ptr<Impl> d_;
    std::string error_;
    double lastTime_ = 0;
    bool keepUnconverted_ = false;
    bool timesOnly_ = false;
};

}  // namespace engine

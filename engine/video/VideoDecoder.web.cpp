// The browser build has no FFmpeg: its video player lets the page's video element
// decode the clips (VideoPlayer.web.cpp). Nothing in the game reads a clip through
// this decoder there; a caller that tries gets one clear reason.
#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::Impl {};
struct VideoPictureConverter::Impl {};

VideoPictureConverter::VideoPictureConverter() = default;
VideoPictureConverter::~VideoPictureConverter() = default;
bool VideoPictureConverter::convert(VideoFrame&) { return false; }

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string&, Track) {
    return fail("the browser build reads videos in the page's video element only");
}
bool VideoDecoder::openMemory(const std::uint8_t*, std::size_t, Track) {
    return fail("the browser build reads videos in the page's video element only");
}
bool VideoDecoder::nextFrame(VideoFrame&) { return false; }
bool VideoDecoder::readTimesOnly() { return false; }
bool VideoDecoder::readAllSound(DecodedAudio&, double) { return false; }
int VideoDecoder::width() const { return 0; }
int VideoDecoder::height() const { return 0; }
bool VideoDecoder::hasPicture() const { return false; }
bool VideoDecoder::hasSound() const { return false; }
double VideoDecoder::frameInterval() const { return 1.0 / 30; }
double VideoDecoder::declaredLength() const { return 0; }
bool VideoDecoder::finishOpen(Track) { return false; }
bool VideoDecoder::fail(const std::string& what, int) {
    if (error_.empty()) error_ = what;
    return false;
}

}  // namespace engine

// The browser build has no FFmpeg: every clip fails to open with one clear reason,
// and the players that show it go on as after any unreadable clip.
#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string&, Track) { return fail("videos are not played in the web build"); }
bool VideoDecoder::openMemory(const std::uint8_t*, std::size_t, Track) {
    return fail("videos are not played in the web build");
}
bool VideoDecoder::nextFrame(VideoFrame&) { return false; }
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

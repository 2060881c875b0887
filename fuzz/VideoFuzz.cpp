// Feeds arbitrary bytes to the video reader, as the player reads a clip: the
// picture track, frame by frame, and the whole sound track. Whatever the bytes,
// reading ends (a picture or sound, the end, or an error) and every picture has
// the size the stream declared.
#include <cstdint>
#include <cstdlib>

#include "engine/video/VideoDecoder.h"

using engine::DecodedAudio;
using engine::VideoDecoder;
using engine::VideoFrame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        VideoDecoder pictures;
        if (pictures.openMemory(data, size, VideoDecoder::Track::Picture)) {
            VideoFrame f;
            double last = -1;
            for (int i = 0; i < 48 && pictures.nextFrame(f); ++i) {
                if (f.width != pictures.width() || f.height != pictures.height() ||
                    f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height))
                    std::abort();
                if (!(f.time > last)) std::abort();  // pictures always move forward in time
                last = f.time;
            }
        } else if (pictures.error().empty()) {
            std::abort();  // a failure always says why
        }
    }
    {
        VideoDecoder sounds;
        DecodedAudio a;
        if (sounds.openMemory(data, size, VideoDecoder::Track::Sound)) {
            const bool ok = sounds.readAllSound(a, 4);
            if (ok && a.samples.size() > std::size_t{4} * DecodedAudio::kFrequency * DecodedAudio::kChannels)
                std::abort();
            if (!ok && sounds.error().empty()) std::abort();
            if (a.samples.size() % DecodedAudio::kChannels) std::abort();
        }
    }
    return 0;
}

/*
 * Works out a sound's length, rate and channel count up front and leaves making the mixer's copy
 * until it is asked for. load() picks a parser by the file's first four bytes, and the parser
 * fills an Info that is copied into the clip; fromSamples() sets the same fields from 16-bit
 * samples in memory. chunk() later turns either source into a Mix_Chunk, from the kept samples if
 * there are some and otherwise from the path, and the clip remembers whether that worked.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Reads little-endian whatever the host's byte order: bytes 80 BB 00 00 give 48000. Each byte is
// widened before its shift, because p[3] << 24 on a plain int could overflow. The caller makes
// sure that four bytes are there.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

struct Info {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

// An Ogg Vorbis or Ogg Opus stream: the rate from the first packet and the
// length from the last granule position of that stream.
bool oggInfo(const std::vector<unsigned char>& d, Info& out, std::string& error) {
    std::size_t at = 0;
    bool first = true;
    std::uint32_t serial = 0;
    std::uint64_t lastGranule = 0, preSkip = 0;
    double granuleRate = 0;
    // Walks page by page; 27 bytes is the fixed part of a page header.
    while (at + 27 <= d.size()) {
        if (std::memcmp(&d[at], "OggS", 4) != 0) {
            error = "damaged Ogg page";
            return false;
        }
        const unsigned segments = d[at + 26];
        if (at + 27 + segments > d.size()) break;
        std::size_t body = 0;
        // The segment table adds up to the body's size: two entries of 255 and 10 make 265 bytes,
        // so the data starts at + 29 and the next page at + 294.
        for (unsigned i = 0; i < segments; ++i) body += d[at + 27 + i];
        const std::size_t data = at + 27 + segments;
        // A page cut off by the end of the file ends the walk without an error, and the length
        // comes from the whole pages before it. If the very first page is cut, first stays true
        // and the file is rejected below.
        if (data + body > d.size()) break;
        const std::uint32_t pageSerial = le32(&d[at + 14]);
        if (first) {
            // Pages of other streams carry another serial and are skipped, so their granules
            // cannot change this length.
            serial = pageSerial;
            const unsigned char* p = &d[data];
            if (body >= 16 && p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
                out.channels = p[11];
                out.frequency = static_cast<int>(le32(p + 12));
                granuleRate = out.frequency;
            } else if (body >= 19 && std::memcmp(p, "OpusHead", 8) == 0) {
                out.channels = p[9];
                // Samples at the start that the decoder discards; the granule position counts
                // them, so they come off the length below.
                preSkip = static_cast<std::uint64_t>(p[10]) | static_cast<std::uint64_t>(p[11]) << 8;
                out.frequency = 48000;  // Opus always decodes at 48 kHz
                granuleRate = 48000;
            } else {
                error = "an Ogg file that holds neither Vorbis nor Opus";
                return false;
            }
            first = false;
        } else if (pageSerial == serial) {
            const std::uint64_t g = le64(&d[at + 6]);
            if (g != ~std::uint64_t{0}) lastGranule = g;  // -1: no packet ends on this page
        }
        at = data + body;
    }
    // Also turns away a Vorbis header whose rate is zero or becomes negative as an int, so the
    // division below has a positive divisor.
    if (first || granuleRate <= 0) {
        error = "not an Ogg file";
        return false;
    }
    // For Opus, a last granule of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 seconds.
    // The comparison keeps the unsigned subtraction from wrapping when the stream is shorter than
    // its pre-skip.
    out.length = static_cast<float>(static_cast<double>(lastGranule > preSkip ? lastGranule - preSkip : 0) / granuleRate);
    return true;
}

bool wavInfo(const std::vector<unsigned char>& d, Info& out, std::string& error) {
    SDL_AudioSpec sound;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(d.data(), static_cast<int>(d.size()));
    // The 1 makes SDL close rw, on failure as well. Only the byte count and the format are used,
    // so the decoded buffer is freed straight away.
    if (!SDL_LoadWAV_RW(rw, 1, &sound, &buffer, &bytes)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(sound.format) / 8 * sound.channels;
    out.frequency = sound.freq;
    out.channels = sound.channels;
    // For 16-bit stereo a frame is 4 bytes, so 176403 bytes hold 44100 whole frames, which is 1
    // second at 44100 Hz.
    const Uint32 wholeFrames = frameBytes > 0 ? bytes / static_cast<Uint32>(frameBytes) : 0;  // a cut last frame is no sound
    out.length = frameBytes > 0 && sound.freq > 0
                     ? static_cast<float>(static_cast<double>(wholeFrames) / sound.freq)
                     : 0;
    return true;
}

}  // namespace

AudioClip::~AudioClip() {
    // The clip owns its chunk, which is null if the sound was never decoded.
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, const std::string& name, std::string& error) {
    // Regular files only, never blocking on a FIFO, and no more than a long piece of music.
    const FileRead read = readWholeFile(path, kMaxSoundFileSize);
    if (!read) {
        error = read.error(path);
        return nullptr;
    }
    const std::vector<unsigned char> data(read.bytes.begin(), read.bytes.end());
    Info info;
    std::string why;
    // The content decides the format, not the file's extension. The size test comes first so that
    // memcmp never reads past a tiny file; the last branch sets the reason and yields false.
    const bool ok = data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0 ? oggInfo(data, info, why)
                    : data.size() >= 4 && std::memcmp(data.data(), "RIFF", 4) == 0
                        ? wavInfo(data, info, why)
                        : (why = "neither a WAV nor an OGG file", false);
    if (!ok) {
        error = path + ": " + why;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->path_ = path;
    clip->length_ = info.length;
    clip->frequency_ = info.frequency;
    clip->channels_ = info.channels;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::string& name, int frequency, int channels,
                                                  std::vector<std::int16_t> samples) {
    // The count must divide evenly among the channels: 7 samples for 2 channels are refused.
    if (frequency <= 0 || channels <= 0 || channels > 8 || samples.empty() || samples.size() % static_cast<std::size_t>(channels))
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);  // whole frames only
    clip->length_ = static_cast<float>(static_cast<double>(frames) / frequency);
    // Filled samples are how chunk() recognises a clip made in memory; path_ stays empty for it.
    clip->samples_ = std::move(samples);
    return clip;
}

namespace {

// Samples in memory as a WAV file, which the mixer converts to the device's format.
std::vector<unsigned char> wavFile(const std::vector<std::int16_t>& samples, int frequency, int channels) {
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    // Bytes per frame, 4 for stereo; times the frequency it gives the header's byte rate.
    const auto block = static_cast<std::uint32_t>(channels * 2);
    std::vector<unsigned char> f(44 + static_cast<std::size_t>(bytes));
    std::size_t at = 0;
    auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) f[at++] = static_cast<unsigned char>(s[i]); };
    auto u16 = [&](std::uint32_t v) { f[at++] = static_cast<unsigned char>(v & 0xFF); f[at++] = static_cast<unsigned char>(v >> 8 & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // data: four samples make 8 data bytes, a size field of 44 and a file of 52. The fields must
    // be written in this order, since each call advances at; u16(1) marks plain PCM.
    text("RIFF"); u32(36 + bytes); text("WAVE"); text("fmt "); u32(16); u16(1);
    u16(static_cast<std::uint32_t>(channels)); u32(static_cast<std::uint32_t>(frequency));
    u32(static_cast<std::uint32_t>(frequency) * block); u16(block); u16(16); text("data"); u32(bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return f;
}

}  // namespace

Mix_Chunk* AudioClip::chunk() {
    // A failed decode is not tried again, so its error is logged once and later calls return null.
    if (chunk_ || decodeFailed_) return chunk_;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Having no device does not count as a failed decode, so a call after one is opened can still
    // succeed.
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return nullptr;  // no device open
    if (!samples_.empty()) {
        const std::vector<unsigned char> wav = wavFile(samples_, frequency_, channels_);
        // The mixer builds its own buffer during this call, so wav may go out of scope afterwards;
        // the 1 closes the SDL stream.
        chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    } else {
        chunk_ = Mix_LoadWAV(path_.c_str());
    }
    if (!chunk_) {
        decodeFailed_ = true;
        Log::error(cat("Sound \"", name_, "\" cannot be decoded: ", Mix_GetError()));
    }
    return chunk_;
}

}  // namespace engine

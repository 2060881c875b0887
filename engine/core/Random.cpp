#include "engine/core/Random.h"

namespace engine {

namespace {
// Per thread: the game's draws all happen on its main thread, and a test thread's
// seeded draws are not disturbed by another thread's.
thread_local std::uint64_t g_seed = 0x5EEDu;
std::mt19937_64& gen() {
    thread_local std::mt19937_64 g(g_seed);
    return g;
}
}  // namespace

void Random::seed(std::uint64_t s) {
    g_seed = s;
    gen().seed(s);
}

std::uint64_t Random::currentSeed() { return g_seed; }

std::mt19937_64& Random::generator() { return gen(); }

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    const std::uint64_t bits = gen()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the span from INT_MIN to INT_MAX does not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // The limit is a multiple of span, so each remainder has equally many draws below it.
    do r = gen()(); while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

}  // namespace engine

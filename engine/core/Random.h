#pragma once
// Uniform random draws from one generator seeded by --seed, so that runs repeat.
// One generator per thread, not per world: every draw of the game is made on its
// main thread in a fixed order, which is what makes a seeded run repeat, and a
// thread of its own (a test) draws from its own seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t s);
    static std::uint64_t currentSeed();
    // Both ends included.
    static float range(float min, float max);
    // Lower end included, upper end excluded; returns min when max <= min.
    static int range(int min, int max);
    static float value();  // 0..1, both ends included
    static std::mt19937_64& generator();
};

}  // namespace engine

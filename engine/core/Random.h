#pragma once
// Uniform random draws from one generator seeded by --seed, so that runs repeat.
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

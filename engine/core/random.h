#pragma once
// The one shared random source (PCG32). Same seed, same sequence on every platform:
// no standard-library distributions are used, since they differ between libraries.
#include <cstdint>

#include "engine/math/vec.h"

namespace rd {

class Pcg32 {
public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t Next();
    // Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    uint32_t NextBelow(uint32_t bound);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

namespace Random {

void InitState(uint64_t seed);
// Integer in [minInclusive, maxExclusive); `min` when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in the closed range [min, max].
float Range(float minInclusive, float maxInclusive);
// Float in [0, 1].
float value();
// Uniform point in the unit disc.
Vec2 insideUnitCircle();
Pcg32& source();

}  // namespace Random
}  // namespace rd

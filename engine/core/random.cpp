/*
 * Produces repeatable random numbers. The helpers in Random draw from one shared generator, so
 * adding, removing or reordering calls changes what later callers get; InitState restarts the
 * sequence.
 */
#include "engine/core/random.h"

namespace rd {

void Pcg32::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period; seed 5 gives 11.
    inc_ = (seed << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
}

uint32_t Pcg32::Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by `rot`; the mask keeps the left shift at 0 instead of an undefined 32 when
    // `rot` is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint32_t Pcg32::NextBelow(uint32_t bound) {
    if (bound == 0) return 0;
    // This is 2^32 mod `bound`. For 10 it is 6, so draws 0 to 5 are repeated and the rest divide
    // evenly.
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

namespace Random {

Pcg32& source() {
    static Pcg32 pcg;
    return pcg;
}

void InitState(uint64_t seed) {
    source().Seed(seed);
}

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive == minInclusive) return minInclusive;
    if (maxExclusive < minInclusive) {
        // Reversed bounds: (max, min], the mirror of the usual half-open range.
        int64_t span = int64_t(minInclusive) - maxExclusive;
        // Range(5, 2) has span 3 and gives 5, 4 or 3.
        return static_cast<int>(minInclusive - int64_t(source().NextBelow(uint32_t(span))));
    }
    int64_t span = int64_t(maxExclusive) - minInclusive;
    return static_cast<int>(minInclusive + int64_t(source().NextBelow(uint32_t(span))));
}

float value() {
    // 24 random bits over 2^24 - 1 steps: both ends are reachable.
    return static_cast<float>(source().Next() >> 8) / 16777215.0f;
}

float Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec2 insideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the square's corners are redrawn, which keeps the disc evenly covered.
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace Random
}  // namespace rd

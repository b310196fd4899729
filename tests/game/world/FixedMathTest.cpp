// The numeric core: golden values of the generator and the tables, and the
// exactness of isqrt over the whole range (run under UBSan in CI).
#include "game/world/FixedMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "game/world/GameRandom.h"

namespace game::world {
namespace {

// The generator's first step from seed 0 gives state 0x9E00AF5D; its low 16 bits, 0xAF5D, scaled
// by 65536 and shifted down by 16, come back unchanged.
TEST(GameRandom, SequenceFromSeedZeroWrapsIn32Bits) {
    GameRandom r;
    EXPECT_EQ(r.next(65536), 0xAF5D);
    // The same recurrence computed in 64 bits and reduced.
    std::uint64_t seed = 0x9E00AF5D;
    for (int i = 0; i < 1000; ++i) {
        seed = (seed * 0x9E00AF5Du + 0x9E00AF5Du) & 0xFFFFFFFFu;
        const int n = 1 + i * 37;
        // The reference draw scales the state's low 16 bits by n and keeps the high part, so every
        // result lies in [0, n); for n = 1 this is always 0.
        ASSERT_EQ(r.next(n), static_cast<int>(((seed & 0xFFFF) * static_cast<std::uint64_t>(n)) >> 16)) << i;
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.next(1), 0);
    for (int i = 0; i < 1000; ++i) {
        // With the bound at INT_MAX the product needs more than 32 bits, so a negative result
        // would mean the scaling wrapped.
        const int v = r.next(INT_MAX);
        EXPECT_GE(v, 0);
    }
}

// The table has 256 steps per turn and a flat peak of 1022 at both 63 and 64; angles of any sign
// are reduced modulo 256.
TEST(FixedMath, SineTableSymmetriesAndPeaks) {
    EXPECT_EQ(FixedMath::sine(0), 0);
    EXPECT_EQ(FixedMath::sine(63), 1022);
    EXPECT_EQ(FixedMath::sine(64), 1022);
    EXPECT_EQ(FixedMath::sine(192), -1022);
    EXPECT_EQ(FixedMath::cosine(0), FixedMath::sine(64));
    for (int a = 0; a < 256; ++a) {
        EXPECT_EQ(FixedMath::sine(a + 128), -FixedMath::sine(a)) << a;
        EXPECT_EQ(FixedMath::cosine(a), FixedMath::sine(a + 64)) << a;
        EXPECT_EQ(FixedMath::sine(a), FixedMath::sine(a + 256 * 7)) << a;
        EXPECT_EQ(FixedMath::sine(a), FixedMath::sine(a - 256)) << a;
        EXPECT_LE(std::abs(FixedMath::sine(a)), 1022);
        // Near the real sine scaled to 1024 (the rotation drifts a little).
        EXPECT_NEAR(FixedMath::sine(a), 1024 * std::sin(a * std::numbers::pi / 128), 32) << a;
    }
    // Mirror symmetry of the first half-wave about 63.5, plus a strictly rising first quarter.
    for (int a = 0; a < 64; ++a) EXPECT_EQ(FixedMath::sine(a), FixedMath::sine(127 - a)) << a;
    for (int a = 0; a < 63; ++a) EXPECT_LT(FixedMath::sine(a), FixedMath::sine(a + 1)) << a;
    // INT_MIN is a multiple of 256 and so maps to 0; INT_MAX is 255 mod 256, and 255 + 64 lands on
    // 63.
    EXPECT_EQ(FixedMath::sine(INT_MIN), FixedMath::sine(0));
    EXPECT_EQ(FixedMath::cosine(INT_MAX), FixedMath::sine(63));
}

TEST(FixedMath, IsqrtIsExactOverTheWholeRange) {
    for (std::int64_t v = 0; v <= (1 << 20); ++v) {
        const std::int64_t r = FixedMath::isqrt(v);
        ASSERT_TRUE(r * r <= v && (r + 1) * (r + 1) > v) << v;
    }
    // Roots at both sides of 46340 and 46341 put their squares just under and just over INT_MAX,
    // and 2147483647 has a square needing 62 bits.
    for (std::int64_t root : {255LL, 256LL, 4095LL, 46340LL, 46341LL, 65535LL, 65536LL, 1LL << 30, 2147483647LL}) {
        for (std::int64_t v : {root * root - 1, root * root, root * root + 1, root * root + 2 * root}) {
            const std::int64_t r = FixedMath::isqrt(v);
            EXPECT_EQ(r, v < root * root ? root - 1 : root) << v;
        }
    }
    EXPECT_EQ(FixedMath::isqrt(INT_MAX), 46340);
    // Negative inputs, including INT64_MIN, yield 0.
    EXPECT_EQ(FixedMath::isqrt(-5), 0);
    EXPECT_EQ(FixedMath::isqrt(INT64_MIN), 0);
    EXPECT_EQ(FixedMath::isqrt(255), 15);
    EXPECT_EQ(FixedMath::isqrt(65536), 256);
}

TEST(FixedMath, DistanceAndGradeLimits) {
    EXPECT_EQ(FixedMath::approxDistance(3, 4), 5);
    EXPECT_EQ(FixedMath::approxDistance(-4, -3), 5);
    EXPECT_EQ(FixedMath::approxDistance(0, -7000), 7000);
    // Extremes wrap as 32-bit ints do instead of overflowing.
    EXPECT_EQ(FixedMath::approxDistance(INT_MIN, 0), INT_MIN);
    EXPECT_NO_THROW(FixedMath::approxDistance(INT_MAX, INT_MIN));
    const struct {
        int value, grade;
    } grades[] = {{9, 0}, {10, 1}, {14, 1}, {15, 2}, {19, 2}, {20, 3}, {21, 2}};
    for (const auto& c : grades) EXPECT_EQ(FixedMath::gradeOf(c.value, 10, 20), c.grade) << c.value;
    EXPECT_EQ(FixedMath::gradeOf(INT_MIN, INT_MIN, INT_MAX), 1);
    EXPECT_EQ(FixedMath::gradeOf(0, INT_MAX, INT_MIN), 2);
    // floorDiv rounds toward negative infinity, so -1 / 40 gives -1 where C++ division gives 0.
    EXPECT_EQ(FixedMath::floorDiv(-1, 40), -1);
    EXPECT_EQ(FixedMath::floorDiv(-40, 40), -1);
    EXPECT_EQ(FixedMath::floorDiv(-41, 40), -2);
    EXPECT_EQ(FixedMath::floorDiv(39, 40), 0);
}

}  // namespace
}  // namespace game::world

// The hand of the human player model: where a press lands around the
// moment aimed at (a normally distributed error) and how long the key is
// held, every draw from one seeded generator so that a run repeats.
#pragma once

#include <cmath>
#include <cstdint>

namespace solver {

class HumanHand {
public:
    static constexpr int kMinHoldMs = 60, kMaxHoldMs = 120;

    explicit HumanHand(std::uint64_t seed) : state_(seed) {}

    // splitmix64: small, fast and the same everywhere.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in (0, 1).
    double unit() { return (static_cast<double>(next() >> 11) + 0.5) / 9007199254740992.0; }
    // The press's error in ms (Box-Muller).
    double timingErrorMs(double sigmaMs) {
        const double u = unit(), v = unit();
        return sigmaMs * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
    int holdMs() { return kMinHoldMs + static_cast<int>(next() % (kMaxHoldMs - kMinHoldMs + 1)); }

    // A seed for one run (or attempt) of one level from the command's seed.
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
        HumanHand h(a * 0x100000001B3ULL ^ b);
        return h.next();
    }

private:
    std::uint64_t state_;
};

}  // namespace solver

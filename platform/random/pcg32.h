#pragma once
// PCG32 (O'Neill's permuted congruential generator, XSH RR variant): small, fast, and the same
// sequence on every platform and compiler, which std's distributions do not promise.

#include <cstdint>

namespace platform {

class Pcg32 {
 public:
  Pcg32() { Seed(0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL); }
  Pcg32(std::uint64_t state, std::uint64_t stream) { Seed(state, stream); }

  // The reference seeding: `stream` selects one of 2^63 independent sequences.
  void Seed(std::uint64_t state, std::uint64_t stream) {
    state_ = 0;
    increment_ = (stream << 1u) | 1u;
    Next();
    state_ += state;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
  }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace platform

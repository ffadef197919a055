// A 128-bit hash of a row's values, for telling rows and states apart
// without keeping them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace r10::db::sqlite {

// 128 bits of a row as two independent lanes over the same 64-bit words:
// a multiply and a shift per word, the finaliser of splitmix64 at the end.
class RowHasher {
 public:
  void Add(std::uint64_t word) {
    a_ = (a_ ^ word) * 0x9E3779B97F4A7C15ULL;
    a_ ^= a_ >> 29;
    b_ = (b_ ^ word) * 0xD6E8FEB86659FD93ULL;
    b_ ^= b_ >> 31;
  }
  void AddBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    Add(size);
    for (; size >= 8; bytes += 8, size -= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes, 8);
      Add(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes, size);
    Add(tail);
  }
  std::array<std::uint64_t, 2> Value() const { return {Finish(a_), Finish(b_)}; }

 private:
  static std::uint64_t Finish(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint64_t a_ = 0x243F6A8885A308D3ULL;
  std::uint64_t b_ = 0x13198A2E03707344ULL;
};

}  // namespace r10::db::sqlite

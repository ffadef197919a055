// Whole numbers in as few bytes as they need, seven bits a byte, low bits
// first: the sizes and numbers of packed rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace r10::db {

inline void PutVarint(std::string& out, std::uint64_t n) {
  do {
    const auto low = static_cast<unsigned char>(n & 0x7f);
    n >>= 7;
    out += static_cast<char>(n ? low | 0x80 : low);
  } while (n);
}

// Raises on bytes that end before the number does or run past 64 bits.
inline std::uint64_t GetVarint(std::string_view in, std::size_t& at) {
  std::uint64_t n = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= in.size()) break;
    const auto byte = static_cast<unsigned char>(in[at++]);
    n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return n;
  }
  throw Error("Linhas empacotadas corrompidas.");
}

}  // namespace r10::db

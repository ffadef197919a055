// PNG files of screen captures: 8-bit RGB, one IDAT, each row with the Sub
// filter (flat screen colours compress to almost nothing with it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace r10::tool {

// The file's bytes for `width` x `height` pixels given as rows of R, G, B
// from the top. Sizes that do not match the pixels raise r10::Error.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgb);

// Writes the file whole: into a neighbour first, renamed into place only
// when complete, so a failed write never leaves a truncated picture.
void WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> rgb);

}  // namespace r10::tool

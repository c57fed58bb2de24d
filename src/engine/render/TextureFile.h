// A picture as the package stores it for the game to read at once: its RGBA pixels (straight
// alpha, rows top first, as `DecodeImage` gives them) compressed with Zstandard, so that reading
// it is a decompression with no image decoding. Little-endian:
//
//     "TTEX"  u32 format (1)  u32 width  u32 height  u64 pixel bytes
//     one Zstandard frame of the pixels, with its checksum
//
// A file is refused whole (a `Format` error naming it) when its header, its size or the frame's
// checksum do not hold, so a damaged file never shows as a damaged picture.
#pragma once

#include "engine/render/Bitmap.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tess {

// `bitmap` as a stored file; `level` is Zstandard's compression level.
std::vector<uint8_t> EncodeTextureFile(const Bitmap& bitmap, int level = 12);
// The pixels of a stored file. `name` is only used in messages.
Bitmap DecodeTextureFile(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace tess

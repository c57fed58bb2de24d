// A picture as the package stores it for the game to upload at once: its pixels as the GPU takes
// them (premultiplied RGBA, rows top first, as `Texture::Prepare` makes them), with its smaller
// copies when it keeps them, compressed with Zstandard, so that reading it is a decompression with
// no image decoding, premultiplying or averaging. Little-endian:
//
//     "TTEX"  u32 format (2)  u32 width  u32 height  u32 levels  u64 pixel bytes
//     one Zstandard frame of the levels one after another, with its checksum, whose matches reach
//     back a megabyte at most (a reader's window)
//
// `levels` is 1, or the whole chain down to 1 x 1 (each level half the one before, at least 1).
// A file is refused whole (a `Format` error naming it) when its header, its size or the frame's
// checksum do not hold, so a damaged file never shows as a damaged picture, and when its frame
// asks a reader to keep more than that megabyte.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tess {

// `image` as a stored file; `level` is Zstandard's compression level.
std::vector<uint8_t> EncodeTextureFile(const TextureImage& image, int level = 12);
// The image of a stored file, ready for `Texture::Create`. `name` is only used in messages.
TextureImage DecodeTextureFile(std::span<const uint8_t> bytes, const std::string& name);
// The texture of a stored file, named `textureName`: its pixels go from the file into the texture
// a band of rows at a time, never whole in memory, into the same texture as `Texture::Create` of
// what `DecodeTextureFile` gives. Refused as `DecodeTextureFile` refuses the file, and then no
// texture is left.
std::shared_ptr<Texture> LoadTextureFile(std::span<const uint8_t> bytes, const std::string& name,
                                         std::string textureName);
// Called by the frame loop after each frame: the reader that `LoadTextureFile` keeps for the files
// read one after another (its window up to a megabyte and a half) goes once none was read for a
// second, and is made again for the next.
void TextureFileEndOfFrame();

}  // namespace tess

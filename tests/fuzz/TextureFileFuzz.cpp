// A sprite sheet's stored pixels as the package or a content update hands them over: whatever the
// header says, and whatever the frame holds.
#include "engine/core/Error.h"
#include "engine/render/TextureFile.h"
#include "fuzz/FuzzInput.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        tess::TextureImage image = tess::DecodeTextureFile(std::span(data, size), "fuzz.texture");
        // A file that reads is a whole picture, which stores again as the same picture.
        tess::TextureImage back = tess::DecodeTextureFile(tess::EncodeTextureFile(image, 1), "again.texture");
        if (back.width != image.width || back.height != image.height || back.levels != image.levels)
            tess::fuzz::Broken();
    } catch (const tess::Error&) {
    }
    return 0;
}

// What the live textures hold: for the memory figures and for finding where a screen's memory
// goes. A driver without a GPU of its own (a software rasteriser) keeps each texture, with its
// smaller copies, in the process's memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tess {

struct TextureCount {
    std::string name;
    int width = 0, height = 0;
    bool mipmapped = false;
    bool alphaOnly = false;
    int64_t bytes = 0;  // its pixels, with the smaller copies
};

// Every texture alive now, the largest first.
std::vector<TextureCount> LiveTextures();
int64_t LiveTextureBytes();

}  // namespace tess

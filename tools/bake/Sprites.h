// Sprites: the SVG art of the content folder and symbols of the icon font, listed in "sprites.tsv"
// (folder, name, source, size, colour). Each sprite is its own key "Assets/UI/UISprites/<folder>/<name>.png",
// and each folder is also packed into one atlas, "Assets/UI/Atlases/<folder>.png" with
// "Assets/UI/Atlases/<folder>.json" giving every sprite's rectangle in pixels (x, y from the top left)
// and "Assets/UI/Atlases/<folder>.texture", its pixels and smaller copies ready for the GPU, which
// the game reads instead.
#pragma once

#include "bake/Baker.h"
#include "bake/Image.h"

#include <filesystem>
#include <set>
#include <string>

namespace tess::bake {

// The icon font's symbol as SVG text, filled with `colour`. Throws Error(Format) for an unknown name.
std::string SymbolSvg(std::string_view name, std::string_view colour);
// Renders SVG text so that its larger side is `size` pixels. Throws Error(Format) naming `origin`.
Surface RenderSvg(std::string_view svg, int size, std::string_view origin);
Surface RenderSvgFile(const std::filesystem::path& path, int size);

std::string SpriteKey(std::string_view folder, std::string_view name);

// Adds the sprite jobs; returns the key of every sprite, for the checks.
std::set<std::string> AddSpriteJobs(Baker& baker, const std::filesystem::path& listPath);

}  // namespace tess::bake

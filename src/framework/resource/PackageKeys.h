// Where the package keeps what the framework itself reads. The bake writes these; nothing else
// needs to know them.
#pragma once

#include <string_view>

namespace tess::PackageKeys {

// The game's config (hosts, app ids, keys), used when no config file is given.
inline constexpr std::string_view Config = "Assets/Configs/GameConfig.json";
// The config the game reads again as its start-up loads the tables. Every value is in `Config`,
// read first, so that a config file given in its place is not overridden: this one is empty.
inline constexpr std::string_view DefaultConfig = "Assets/Configs/DefaultConfig.txt";
// The language terms: "Key", then one column a language.
inline constexpr std::string_view Terms = "Assets/Localization/Terms.txt";
// "<folder>/<name>.png": one UI picture. "<folder>.png" and "<folder>.json" below `Atlases`: the
// same pictures packed, with {"sprites": {name: [x, y, width, height]}} in pixels from the top-left.
inline constexpr std::string_view UISprites = "Assets/UI/UISprites/";
inline constexpr std::string_view Atlases = "Assets/UI/Atlases/";
// Beside an atlas's "<folder>.png", "<folder>.texture": the same pixels as the GPU takes them,
// smaller copies and all, read in its place with no image decoding (see `TextureFile`).
inline constexpr std::string_view PackedTexture = ".texture";
// "<name>.json": a rig.
inline constexpr std::string_view Rigs = "Assets/UI/Rigs/";
// A plain folder inside the package (layouts are read by path), with "Theme.xml".
inline constexpr std::string_view LayoutsFolder = "Layouts";

}  // namespace tess::PackageKeys

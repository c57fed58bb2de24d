// Lets layouts name what the package holds, by setting the engine's loaders to read through the
// resource system: sprites, rigs and materials by name, the layouts folder and its theme, and the
// inline text icons "#coin" and "#video". Keyed texts ("@Stay") are the localization component's.
//
// A sprite name is an asset key (the whole picture), "folder/name" (that atlas's region, else the
// picture "folder/name.png" of the UI sprites) or a bare name (a region of the first atlas, by
// name, that has it; else the UI picture of that base name). A rig name is a key below
// `PackageKeys::Rigs`; a material name is a registered shader's. The loaders look up the living
// resource component on every call, so they serve each scene a restart builds.
#pragma once

#include <filesystem>

namespace tess {

class PackageAssets {
public:
    // Sets the loaders, the layouts folder inside `packageFolder` and its theme, and the icons.
    static void Install(const std::filesystem::path& packageFolder);
    // Forgets cached indexes and textures (the package or the resource folder changed).
    static void ClearCache();
    // Keeps the textures read so far alive until `LetHeldTexturesGo`: across a change of scene,
    // so that the sheets and pictures the new scene shows too are not read and uploaded again
    // after the old scene let them go. Those the new scene did not take go then.
    static void HoldTextures();
    static void LetHeldTexturesGo();
};

}  // namespace tess

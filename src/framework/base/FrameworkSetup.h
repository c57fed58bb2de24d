// Puts the framework's built-in components on a node of the game scene, in the order the entry
// component collects them, and configures them: the config file (the package's own unless one is
// given), the data folder, the package's resource folder, the language terms, the loaders that
// let layouts name the package's sprites, rigs and materials, and the two sound groups the
// interface uses ("Music", "UISound").
#pragma once

#include <filesystem>

namespace tess {

class Node;

struct FrameworkOptions {
    std::filesystem::path configFile;     // empty: the package's own
    std::filesystem::path packageFolder;  // the installed package (its version list and files)
};

// Throws when the config file or the package's terms can not be read.
void AddFrameworkComponents(Node& node, const FrameworkOptions& options);
// What a first scene shows its art and texts with: the config, the resources and the languages.
void AddSplashFrameworkComponents(Node& node, const FrameworkOptions& options);

}  // namespace tess

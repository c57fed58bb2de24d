// The game's two scenes. The first holds the splash and what it needs (the config, the resources
// and the languages, which the wiring adds); the second, the game scene, holds the framework's
// components (added by the wiring), then the game's, from the layout "scenes/Game".
#pragma once

namespace tess {
class Node;
}

namespace Tessary2 {

// Makes the shell's components known to layouts by their class names. Once a process.
void RegisterShellComponents();

// The splash scene's own objects, from the layout "scenes/Splash", under the scene's root.
void BuildSplashScene(tess::Node& root);
// The game scene's own objects, from the layout "scenes/Game", and the player's store. The
// framework's components must already be on the scene: the entry component collects them.
void BuildGameScene(tess::Node& root);

}  // namespace Tessary2

// Joins the framework to the application's loop: shutdown requests, and the in-process restart.
//
// A restart is a request, carried out at the end of the frame. At the request the databases are
// committed and the settings and preferences written; from then on writes to them are dropped
// until the new (splash) scene has been built, and no quit, pause or focus hook runs, so that
// stale caches cannot overwrite a wipe or a cloud restore. The scene goes with every form, timer,
// subscription and task. Statics, plain singletons and the nodes passed to `KeepAcrossRestart`
// survive; a singleton placed in the scene is made anew with the new scene.
#pragma once

#include "framework/base/FrameworkComponent.h"

namespace tess {

class Application;
class Node;

class GameFramework {
public:
    // Installs the shutdown handler and the restart hooks on `app`. Once per application.
    static void Attach(Application& app);
    static void Detach();

    // The node (a root-level object such as the native message receiver) moves to the next scene
    // at a restart instead of being destroyed. It gets no frame updates while between scenes.
    static void KeepAcrossRestart(Node& node);
    // True from a restart request until the new scene is built.
    static bool Restarting();
};

}  // namespace tess

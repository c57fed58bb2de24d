/*
 * Pairs the audio windows, their cells and the plugin component with text names in the engine's
 * ComponentRegistry, in one function that keeps no state of its own.
 */
#include "game/audio/AudioComponents.h"

#include "game/audio/EditWindow.h"
#include "game/audio/FileOperationWindow.h"
#include "game/audio/MainWindow.h"
#include "game/audio/RecentlyPlayWindow.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/scene/ComponentRegistry.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

void RegisterAudioComponents()
{
    using tess::ComponentRegistry;
    // The compiler does not check the text against the type, so renaming a class leaves its
    // registered name as it was, and a new component needs its own line.
    ComponentRegistry::Register<UIAudioCustomPlugin>("UIAudioCustomPlugin");
    ComponentRegistry::Register<MainWindow>("MainWindow");
    ComponentRegistry::Register<GroupButtonCell>("GroupButtonCell");
    ComponentRegistry::Register<SoundItemCell>("SoundItemCell");
    ComponentRegistry::Register<EditWindow>("EditWindow");
    ComponentRegistry::Register<EditItemCell>("EditItemCell");
    ComponentRegistry::Register<FileOperationWindow>("FileOperationWindow");
    ComponentRegistry::Register<FileBrowserCell>("FileBrowserCell");
    ComponentRegistry::Register<RecentlyPlayWindow>("RecentlyPlayWindow");
    ComponentRegistry::Register<RecentlyPlayCell>("RecentlyPlayCell");
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime

// Registers the audio package's components with the layouts.
#pragma once

namespace Rizuvuvidi::AudioPlugin::Runtime {

void RegisterAudioComponents();

}  // namespace Rizuvuvidi::AudioPlugin::Runtime

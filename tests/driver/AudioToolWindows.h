// The sound authoring tool's windows for `open`: the tool itself ("UIAudioCustomPlugin") and its
// edit, file and recently-played windows, each with sample contents from the sound tables.
#pragma once

#include <string>

namespace tess::drive {

class Driver;

// False when `name` is none of the tool's windows.
bool OpenAudioToolWindow(Driver& driver, const std::string& name);

}  // namespace tess::drive

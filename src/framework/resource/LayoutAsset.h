// A layout asset, loaded through the running resource component (from the layouts folder when
// there is none) and parsed into a node tree. What forms, entities and scenes are made of.
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace tess {

Task<std::unique_ptr<Node>> LoadLayoutAsset(std::string assetName);

}  // namespace tess

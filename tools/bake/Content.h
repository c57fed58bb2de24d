// Every job of the bake, registered from the content folder.
#pragma once

#include "bake/Baker.h"

namespace tess::bake {

void AddContentJobs(Baker& baker);

}  // namespace tess::bake

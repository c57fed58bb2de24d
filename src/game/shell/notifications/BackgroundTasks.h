// The manager's tasks, in list order: the idle, midday and evening notifications, then the
// cloud backup.
#pragma once

#include "game/shell/TasksMgrComponent.h"

#include <memory>
#include <vector>

namespace Tessary2 {

std::vector<std::unique_ptr<BaseTask>> MakeBackgroundTasks();

}  // namespace Tessary2

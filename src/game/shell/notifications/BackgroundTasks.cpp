#include "game/shell/notifications/BackgroundTasks.h"

namespace Tessary2 {

std::vector<std::unique_ptr<BaseTask>> MakeBackgroundTasks()
{
    std::vector<std::unique_ptr<BaseTask>> tasks;
    return tasks;
}

}  // namespace Tessary2

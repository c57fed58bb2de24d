#include "game/shell/TasksMgrComponent.h"

namespace Tessary2 {

// The notification tasks join the manager with the application's task flow.
void TasksMgrComponent::OnRefreshPush() {}
void TasksMgrComponent::OnPurchaseSucceed() {}

}  // namespace Tessary2

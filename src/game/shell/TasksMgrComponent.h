// The notification and backup task manager.
#pragma once

#include "engine/scene/Component.h"

namespace Tessary2 {

class TasksMgrComponent : public tess::Component {
public:
    // Every notification task cancels or schedules its notifications again, in list order, after the
    // notification switches changed. A task's error ends the loop and reaches the caller.
    void OnRefreshPush();
    // The purchase manager credited a pack itself: the backup uploads after the purchase.
    void OnPurchaseSucceed();
};

}  // namespace Tessary2

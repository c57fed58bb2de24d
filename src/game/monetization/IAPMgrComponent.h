// The purchase manager: delivers bought items and tells who listens.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"

namespace Tessary2 {

class IAPData;

class IAPMgrComponent final : public tess::Component {
public:
    // Raised on the main thread once a purchase has been delivered, with the item. While it has a
    // handler the manager does not add a coin pack's coins itself.
    tess::Signal<IAPData*> eventPurchaseSuccessed;
};

}  // namespace Tessary2

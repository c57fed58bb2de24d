// One owner's game-event subscriptions, so that they can all end together (a form's, when it
// closes). Pooled; the owner calls `UnSubscribeAll` before releasing it.
#pragma once

#include "framework/base/ReferencePool.h"
#include "framework/event/EventHandler.h"

#include <map>
#include <memory>
#include <vector>

namespace Tessary2 {

class EventSubscriber final : public tess::IReference {
public:
    static std::unique_ptr<EventSubscriber> Create(tess::Object* owner);

    // A null handler is an error ("Event handler is invalid.").
    void Subscribe(int id, const tess::EventHandler& handler);
    // A pair never subscribed is an error and unsubscribes nothing.
    void UnSubscribe(int id, const tess::EventHandler& handler);
    void UnSubscribeAll();
    // Forgets the pairs without unsubscribing them.
    void Clear() override;

    tess::Object* Owner = nullptr;

private:
    std::map<int, std::vector<tess::EventHandler>> dicEventHandler;
};

}  // namespace Tessary2

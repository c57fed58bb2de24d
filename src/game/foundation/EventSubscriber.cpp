/*
 * Keeps a private list of handlers by event id beside the calls to the game's event component, so
 * that one call can later take them all back. When that component is absent, only the list
 * changes. Clear merely forgets the list, so UnSubscribeAll has to run first.
 */
#include "game/foundation/EventSubscriber.h"

#include "engine/core/Error.h"
#include "framework/event/EventComponent.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

std::unique_ptr<EventSubscriber> EventSubscriber::Create(tess::Object* owner)
{
    auto s = tess::ReferencePool::Acquire<EventSubscriber>();
    s->Owner = owner;
    return s;
}

void EventSubscriber::Subscribe(int id, const tess::EventHandler& handler)
{
    if (!handler) tess::Throw(tess::ErrorKind::Framework, "EventSubscriber::Subscribe", "Event handler is invalid.");
    dicEventHandler[id].push_back(handler);
    if (GameEntry::Event) GameEntry::Event->Subscribe(id, handler);
}

void EventSubscriber::UnSubscribe(int id, const tess::EventHandler& handler)
{
    auto it = dicEventHandler.find(id);
    bool found = false;
    if (it != dicEventHandler.end()) {
        auto& list = it->second;
        // The search runs backwards, so of a handler subscribed twice the latest entry goes first.
        auto pos = std::find(list.rbegin(), list.rend(), handler);
        if (pos != list.rend()) {
            // A reverse iterator's base lies one element further on, hence the step before
            // converting: in [A, B, A] this erases index 2.
            list.erase(std::next(pos).base());
            if (list.empty()) dicEventHandler.erase(it);
            found = true;
        }
    }
    if (!found)
        tess::Throw(tess::ErrorKind::Framework, "EventSubscriber::UnSubscribe",
                    "Event '" + std::to_string(id) + "' not exists specified handler.");
    if (GameEntry::Event) GameEntry::Event->Unsubscribe(id, handler);
}

void EventSubscriber::UnSubscribeAll()
{
    if (GameEntry::Event)
        for (auto& [id, handlers] : dicEventHandler)
            for (auto& h : handlers) GameEntry::Event->Unsubscribe(id, h);
    dicEventHandler.clear();
}

void EventSubscriber::Clear()
{
    dicEventHandler.clear();
    Owner = nullptr;
}

}  // namespace Tessary2

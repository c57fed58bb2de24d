/*
 * Keeps handlers by event id and carries event records from whoever fires them to those handlers.
 * `Fire` appends to a queue under a mutex, `OnUpdate` takes out what is due and `Deliver` calls
 * the handlers, then returns the record to the reference pool. `FireNow` skips the queue and goes
 * straight to `Deliver`. The mutex guards the queue alone; the handler map has no lock, so
 * subscribing and delivering belong on the main thread.
 */
#include "framework/event/EventComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <atomic>

namespace tess {

namespace detail {
int NextEventId()
{
    static std::atomic<int> next{1000};
    // The first id handed out is 1001. The counter is atomic because an event class may ask for
    // its id on any thread.
    return ++next;
}
}  // namespace detail

EventHandler EventHandler::Of(Call call, const Object* owner)
{
    static int nextId = 0;
    EventHandler h;
    // Ids start at 1, as 0 marks handlers made from a method. Copies keep the id and so compare
    // equal, while two `Of` calls with the same callable do not.
    h.m_id = ++nextId;
    h.m_call = std::move(call);
    if (owner) h.m_life = owner->Life();
    return h;
}

EventComponent::~EventComponent()
{
    std::vector<Queued> dropped;
    {
        std::lock_guard lock(m_queueMutex);
        dropped.swap(m_queue);
    }
    for (auto& q : dropped) ReferencePool::Release(std::move(q.args));
}

void EventComponent::Subscribe(int id, EventHandler handler)
{
    if (!handler) Throw(ErrorKind::Framework, "EventComponent::Subscribe", "Event handler is invalid.");
    auto& list = m_handlers[id];
    // Handlers whose object or owner has gone are let go: they never run again.
    std::erase_if(list, [](const EventHandler& h) { return !h.Alive(); });
    list.push_back(std::move(handler));
}

void EventComponent::Unsubscribe(int id, const EventHandler& handler)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return;
    auto& list = it->second;
    for (auto h = list.rbegin(); h != list.rend(); ++h) {
        if (*h == handler) {
            // `base()` of a reverse iterator points one past its element, hence the step. In a
            // list of three with the match last, `h.base()` is the end and `next(h).base()` is
            // index 2.
            list.erase(std::next(h).base());
            return;
        }
    }
}

bool EventComponent::Check(int id, const EventHandler& handler) const
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return false;
    for (auto& h : it->second)
        if (h == handler) return true;
    return false;
}

size_t EventComponent::Count(int id) const
{
    auto it = m_handlers.find(id);
    return it == m_handlers.end() ? 0 : it->second.size();
}

void EventComponent::Fire(Object* sender, std::unique_ptr<GameEventArgs> e)
{
    if (!e) Throw(ErrorKind::Framework, "EventComponent::Fire", "Event is invalid.");
    Queued q;
    if (IsMainThread()) {
        q.sender = sender;
        q.frame = Time::FrameCount();
    } else {
        // The frame stays -1 here, which is below any frame count, so the event is due at the next
        // update.
        q.rawSender = sender;
    }
    q.args = std::move(e);
    bool fromMain = IsMainThread();
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(q));
    }
    // The loop may sleep: the event is delivered in the next frame all the same.
    if (!fromMain) Scheduler::Main().Wake();
}

void EventComponent::FireNow(Object* sender, std::unique_ptr<GameEventArgs> e)
{
    if (!e) Throw(ErrorKind::Framework, "EventComponent::FireNow", "Event is invalid.");
    Deliver(sender, std::move(e));
}

size_t EventComponent::QueuedCount() const
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

double EventComponent::NextUpdate() const
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.empty() ? Time::kNever : Time::kEveryFrame;
}

void EventComponent::OnUpdate(float)
{
    // Only what was fired before this frame: an event fired in this frame, also from a handler
    // below, waits for the next one.
    std::vector<Queued> due;
    {
        std::lock_guard lock(m_queueMutex);
        int64_t frame = Time::FrameCount();
        std::vector<Queued> later;
        // An event fired on the main thread in frame 10 is kept by an update in frame 10 and
        // delivered in frame 11. Both lists keep the firing order.
        for (auto& q : m_queue) (q.frame < frame ? due : later).push_back(std::move(q));
        m_queue = std::move(later);
    }
    // The lock is already released: a handler may call `Fire`, which takes the same non-recursive
    // mutex.
    for (auto& q : due) {
        Object* sender = q.rawSender ? q.rawSender : q.sender.Get();
        Deliver(sender, std::move(q.args));
    }
}

void EventComponent::Deliver(Object* sender, std::unique_ptr<GameEventArgs> e)
{
    auto it = m_handlers.find(e->Id());
    if (it != m_handlers.end()) {
        // Handlers may subscribe or unsubscribe while they run, which changes the stored list, so
        // the loop walks a copy. One added during the delivery misses this event.
        auto copy = it->second;
        for (auto& h : copy) {
            // A handler removed by an earlier one in this delivery is not called.
            if (!Check(e->Id(), h)) continue;
            try {
                h(sender, *e);
            } catch (const std::exception& ex) {
                // A throwing handler is logged and the ones after it still run.
                Log::Exception(ex, "EventComponent.Deliver");
            }
        }
    }
    // The record is recycled here, so a handler must not keep a reference to it after returning.
    ReferencePool::Release(std::move(e));
}

void FireEvent(Object* sender, std::unique_ptr<GameEventArgs> e, bool now)
{
    auto* events = Framework::Get<EventComponent>();
    if (!events) {
        ReferencePool::Release(std::move(e));
    } else if (now) {
        events->FireNow(sender, std::move(e));
    } else {
        events->Fire(sender, std::move(e));
    }
}

}  // namespace tess

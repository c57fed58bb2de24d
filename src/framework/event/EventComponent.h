// The event pool. `Fire` may be called from any thread: the record is queued and delivered on the
// main thread in the pool's update of the next frame, to the handlers of its id in the order they
// subscribed; then it goes back to the reference pool. `FireNow` delivers at once (main thread).
// An event nobody handles is dropped quietly; removing a handler that is not there is harmless.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/event/EventHandler.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace tess {

class EventComponent final : public FrameworkComponent {
public:
    EventComponent() = default;
    ~EventComponent() override;

    void Subscribe(int id, EventHandler handler);
    // Removes the last equal handler of the id; nothing when there is none.
    void Unsubscribe(int id, const EventHandler& handler);
    bool Check(int id, const EventHandler& handler) const;
    size_t Count(int id) const;

    // Thread-safe; ownership of the record passes to the pool.
    void Fire(Object* sender, std::unique_ptr<GameEventArgs> e);
    void FireNow(Object* sender, std::unique_ptr<GameEventArgs> e);

    // Events waiting for delivery.
    size_t QueuedCount() const;

protected:
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // An event waits for delivery.
    double NextUpdate() const override;

private:
    struct Queued {
        Ref<Object> sender;
        Object* rawSender = nullptr;  // fired off the main thread: no ref taken there
        std::unique_ptr<GameEventArgs> args;
        int64_t frame = -1;  // the frame it was fired in; -1 off the main thread
    };
    void Deliver(Object* sender, std::unique_ptr<GameEventArgs> e);

    std::map<int, std::vector<EventHandler>> m_handlers;
    mutable std::mutex m_queueMutex;
    std::vector<Queued> m_queue;
};

// Fires on the running event pool (delivered at once with `now`); without one the record goes
// back to the reference pool.
void FireEvent(Object* sender, std::unique_ptr<GameEventArgs> e, bool now = false);

}  // namespace tess

/*
 * Checks how events travel: Fire queues a pooled record, the next frame delivers it to the
 * handlers in the order they subscribed, and the record then goes back to its pool. Each test adds
 * an EventComponent to a Frames scene and calls Step to make the delivery happen. Further cases
 * cover firing from a handler and from other threads, and handlers that are removed or whose
 * object is gone.
 */
#include "framework/event/EventComponent.h"
#include "Frames.h"

#include <gtest/gtest.h>
#include <thread>

namespace tess {
namespace {

// An event whose payload is shared, so that a test can see from the use count when the record lets
// go of it.
class CoinEventArgs final : public EventArgs<CoinEventArgs> {
public:
    int count = 0;
    std::shared_ptr<int> payload;
    static std::unique_ptr<CoinEventArgs> Create(int count, std::shared_ptr<int> payload = {})
    {
        // The record may be a used one from the pool, so both fields are set here and neither is
        // left to its default.
        auto e = Acquire();
        e->count = count;
        e->payload = std::move(payload);
        return e;
    }
    // Drops the payload so that a record waiting in the pool doesn't keep it alive. The count may
    // stay, because Create overwrites it.
    void Clear() override { payload.reset(); }
};

class OtherEventArgs final : public EventArgs<OtherEventArgs> {
public:
    void Clear() override {}
};

// A handler is given as object plus method, so two Listeners with the same method are two
// handlers. The log is borrowed and must be set before an event arrives.
struct Listener : Object {
    std::vector<std::string>* log;
    std::string name;
    void OnCoin(Object*, GameEventArgs& e)
    {
        log->push_back(name + std::to_string(static_cast<CoinEventArgs&>(e).count));
    }
};

TEST(EventComponent, DeliversNextFrameInSubscriptionOrderAndReturnsTheRecord)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    std::vector<std::string> log;
    Listener a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    events->Subscribe(CoinEventArgs::EventId(), {&a, &Listener::OnCoin});
    events->Subscribe(CoinEventArgs::EventId(), {&b, &Listener::OnCoin});
    frames.Step();

    auto payload = std::make_shared<int>(7);
    events->Fire(nullptr, CoinEventArgs::Create(1, payload));
    events->Fire(nullptr, CoinEventArgs::Create(2));
    EXPECT_TRUE(log.empty());
    frames.Step();
    // The first event reaches both listeners before the second reaches either.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(payload.use_count(), 1) << "the pooled record still holds its payload";
    // Both records were in use at the same time, so the pool had to make two.
    EXPECT_EQ(ReferencePool::Info<CoinEventArgs>().unused, 2u);

    // A pooled record is handed out again.
    auto again = CoinEventArgs::Create(3);
    EXPECT_EQ(ReferencePool::Info<CoinEventArgs>().created, 2u);
    ReferencePool::Release(std::move(again));
}

TEST(EventComponent, AFiredEventWaitsForTheNextFrameEvenWhenFiredFromAHandler)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    std::vector<int64_t> seen;
    events->Subscribe(CoinEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          // Notes the frame in which the handler runs, to compare it with the
                          // frame of the firing.
                          seen.push_back(Time::FrameCount());
                          // Only the first event fires another; without this test each delivery
                          // would queue one more for the frame after.
                          if (static_cast<CoinEventArgs&>(e).count == 1)
                              events->Fire(nullptr, CoinEventArgs::Create(2));
                      }));
    frames.Step();
    events->Fire(nullptr, CoinEventArgs::Create(1));
    int64_t fired = Time::FrameCount();
    // One step for each event and one more, which shows that nothing further is delivered.
    frames.Step(3);
    EXPECT_EQ(seen, (std::vector<int64_t>{fired + 1, fired + 2}));
}

TEST(EventComponent, RemovalIsByObjectAndMethodAndAbsentHandlersAreFine)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    std::vector<std::string> log;
    Listener a;
    a.log = &log;
    a.name = "a";
    events->Unsubscribe(CoinEventArgs::EventId(), {&a, &Listener::OnCoin});  // nothing there: fine
    events->Subscribe(CoinEventArgs::EventId(), {&a, &Listener::OnCoin});
    // The same handler may be subscribed twice and then counts twice. Unsubscribe takes away one
    // of them, so the event below is logged once.
    events->Subscribe(CoinEventArgs::EventId(), {&a, &Listener::OnCoin});
    events->Unsubscribe(CoinEventArgs::EventId(), {&a, &Listener::OnCoin});
    EXPECT_EQ(events->Count(CoinEventArgs::EventId()), 1u);
    events->Fire(nullptr, CoinEventArgs::Create(5));
    // A record without listeners must still return to its pool, which the using_ count of 0
    // confirms.
    events->Fire(nullptr, OtherEventArgs::Acquire());  // nobody listens
    frames.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a5"}));
    EXPECT_EQ(ReferencePool::Info<OtherEventArgs>().using_, 0u);
    EXPECT_NE(CoinEventArgs::EventId(), OtherEventArgs::EventId());
    EXPECT_THROW(events->Subscribe(1, EventHandler()), Error);

    // Listeners that come and go, never unsubscribed, are let go as others subscribe.
    for (int i = 0; i < 10; ++i) {
        // Each page dies at the end of its round while its two handlers are still subscribed.
        Listener page;
        events->Subscribe(CoinEventArgs::EventId(), {&page, &Listener::OnCoin});
        // A lambda has no object of its own, so the page is passed as the one it depends on.
        events->Subscribe(CoinEventArgs::EventId(), EventHandler::Of([](Object*, GameEventArgs&) {}, &page));
    }
    // At most the handler of "a" and the two of the last page, which nobody has subscribed after.
    EXPECT_LE(events->Count(CoinEventArgs::EventId()), 3u);
}

TEST(EventComponent, FiringFromWorkerThreadsIsDeliveredOnTheMainThread)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    // A plain int is enough because the handler runs on the main thread alone, as it checks
    // itself.
    int delivered = 0;
    auto mainThread = std::this_thread::get_id();
    events->Subscribe(CoinEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs&) {
                          EXPECT_EQ(std::this_thread::get_id(), mainThread);
                          ++delivered;
                      }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Create takes its record from the pool on the worker thread, so the pool is shared
            // between threads here as well as the queue.
            for (int i = 0; i < 50; ++i) events->Fire(nullptr, CoinEventArgs::Create(i));
        });
    // With every thread joined before the step, all 4 x 50 = 200 events are queued and one frame
    // delivers them.
    for (auto& t : threads) t.join();
    frames.Step();
    EXPECT_EQ(delivered, 200);
}

TEST(EventComponent, AHandlerRemovedDuringADeliveryIsNotCalled)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    std::vector<std::string> log;
    Listener b;
    b.log = &log;
    b.name = "b";
    // This handler is subscribed first and so runs first; it removes the next one while the same
    // event is still being delivered.
    events->Subscribe(CoinEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs&) {
                          events->Unsubscribe(CoinEventArgs::EventId(), {&b, &Listener::OnCoin});
                      }));
    events->Subscribe(CoinEventArgs::EventId(), {&b, &Listener::OnCoin});
    events->Fire(nullptr, CoinEventArgs::Create(1));
    frames.Step();
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tess

#include "engine/core/SharedSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace tess;
using namespace std::chrono_literals;

namespace {

// What a handler running on another thread has done: entered it, and returned.
struct Trace {
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    // Stays inside long enough for the main thread to take the handler away meanwhile.
    void Run()
    {
        entered = true;
        std::this_thread::sleep_for(100ms);
        returned = true;
    }
};

struct Listener : Object {
    Trace* trace = nullptr;
    void Heard(int) { trace->Run(); }
    // Ends its life as a scene's object does before it is destroyed.
    void End() { EndLife(); }
};

void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag) std::this_thread::sleep_for(1ms);
}

}  // namespace

// A handler taken away on the main thread while another thread runs it (a log line from the pool)
// has returned there by the time it is gone, whichever way it goes: what it calls into may be
// destroyed next.
TEST(SharedSignal, AHandlerTakenAwayWhileAnotherThreadRunsItHasReturnedThere)
{
    struct Case {
        const char* how;
        std::function<void(SharedSignal<int>&, Trace&, std::optional<Listener>&, Connection&)> add;
        std::function<void(SharedSignal<int>&, std::optional<Listener>&, Connection&)> takeAway;
    };
    auto method = [](SharedSignal<int>& s, Trace& t, std::optional<Listener>& l, Connection&) {
        l.emplace().trace = &t;
        s.Add(&*l, &Listener::Heard);
    };
    auto owned = [](SharedSignal<int>& s, Trace& t, std::optional<Listener>& l, Connection&) {
        l.emplace();
        s.Add(*l, [&t](int) { t.Run(); });
    };
    auto connected = [](SharedSignal<int>& s, Trace& t, std::optional<Listener>&, Connection& c) {
        c = s.Connect([&t](int) { t.Run(); });
    };
    const Case cases[] = {
        {"removed", method, [](auto& s, auto& l, auto&) { s.Remove(&*l, &Listener::Heard); }},
        {"its object's life ended", method, [](auto&, auto& l, auto&) { l->End(); }},
        {"its owner's life ended", owned, [](auto&, auto& l, auto&) { l->End(); }},
        {"disconnected", connected, [](auto&, auto&, auto& c) { c.Disconnect(); }},
        {"cleared", connected, [](auto& s, auto&, auto&) { s.Clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SharedSignal<int> signal;
        Trace trace;
        std::optional<Listener> listener;
        Connection connection;
        c.add(signal, trace, listener, connection);
        std::thread raiser([&] { signal(1); });
        WaitFor(trace.entered);
        c.takeAway(signal, listener, connection);
        EXPECT_TRUE(trace.returned) << "the handler still ran on the other thread";
        raiser.join();
        // Gone for good: the next raise calls nothing.
        trace.entered = false;
        signal(2);
        EXPECT_FALSE(trace.entered);
    }
}

// A thread never waits for itself: a handler may remove itself, end its own object's life or
// drop its connection, on the thread that raises the list, and the raise goes on.
TEST(SharedSignal, AHandlerThatTakesItselfAwayDoesNotWaitForItself)
{
    SharedSignal<int> signal;
    int after = 0;
    struct Self : Object {
        SharedSignal<int>* signal = nullptr;
        void Heard(int) { signal->Remove(this, &Self::Heard); }
        void Ends(int) { EndLife(); }
    } self, ends;
    self.signal = &signal;
    signal.Add(&self, &Self::Heard);
    signal.Add(&ends, &Self::Ends);
    Connection connection;
    connection = signal.Connect([&](int) { connection.Disconnect(); });
    signal.Add(std::function<void(int)>([&](int) { ++after; }));
    std::thread raiser([&] { signal(1); });
    raiser.join();
    signal(2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(signal.Count(), 1u);
}

// A handler's captures that write to the list's own raise as they are destroyed (a log line as
// they go) find the list free: the list is not changed or let go under its lock.
TEST(SharedSignal, CapturesDestroyedInAChangeMayRaiseTheList)
{
    SharedSignal<int> signal;
    int heard = 0;
    signal.Add(std::function<void(int)>([&](int) { ++heard; }));
    struct RaisesAsItGoes {
        SharedSignal<int>* signal;
        ~RaisesAsItGoes() { (*signal)(0); }
    };
    auto raises = std::make_shared<RaisesAsItGoes>(&signal);
    Connection connection = signal.Connect([raises](int) {});
    raises.reset();
    connection.Disconnect();
    // The next change lets the dropped handler go, and its captures with it.
    signal.Add(std::function<void(int)>([](int) {}));
    EXPECT_EQ(heard, 1);
}

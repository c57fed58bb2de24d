#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tess;

namespace {

std::vector<std::string> g_calls;

struct Listener : Object {
    std::string name;
    explicit Listener(std::string n) : name(std::move(n)) {}
    void Hit(int v) { g_calls.push_back(name + ".Hit" + std::to_string(v)); }
    void Other(int v) { g_calls.push_back(name + ".Other" + std::to_string(v)); }
};

void Free(int v) { g_calls.push_back("Free" + std::to_string(v)); }

std::vector<std::string> Calls() { return std::exchange(g_calls, {}); }
using Seq = std::vector<std::string>;

}  // namespace

TEST(Signal, HandlersCompareAsObjectAndMethod)
{
    g_calls.clear();
    Listener a("a"), b("b");
    Signal<int> s;
    s.Add(&a, &Listener::Hit);
    s.Add(&b, &Listener::Hit);
    s.Add(&a, &Listener::Other);
    s.Add(&Free);
    EXPECT_TRUE(s.Contains(&a, &Listener::Hit));
    EXPECT_FALSE(s.Contains(&b, &Listener::Other));

    s.Remove(&a, &Listener::Hit);
    s.Remove(&Free);
    EXPECT_FALSE(s.Contains(&Free));
    s(1);
    EXPECT_EQ(Calls(), (Seq{"b.Hit1", "a.Other1"})) << "only the equal pair goes";

    // Absent handlers: removing them changes nothing.
    s.Remove(&a, &Listener::Hit);
    s.Remove(&Free);
    Signal<int> empty;
    empty.Remove(&a, &Listener::Hit);
    EXPECT_EQ(s.Count(), 2u);
}

TEST(Signal, AddingTwiceRunsTwiceAndRemovalTakesTheLastEqualOne)
{
    g_calls.clear();
    Listener a("a"), b("b");
    Signal<int> s;
    s.Add(&a, &Listener::Hit);
    s.Add(&b, &Listener::Hit);
    s.Add(&a, &Listener::Hit);
    s(1);
    EXPECT_EQ(Calls(), (Seq{"a.Hit1", "b.Hit1", "a.Hit1"}));
    s.Remove(&a, &Listener::Hit);
    s(2);
    EXPECT_EQ(Calls(), (Seq{"a.Hit2", "b.Hit2"}));
    s.Remove(&a, &Listener::Hit);
    s(3);
    EXPECT_EQ(Calls(), (Seq{"b.Hit3"}));
}

TEST(Signal, RaisingWalksTheListAsItStoodAndARemovalStopsAtOnce)
{
    g_calls.clear();
    Listener a("a"), b("b");
    Signal<int> s;
    // The first handler removes the second and adds a third: this raise runs neither (the one
    // removed may be on its way out), the next runs the third.
    s.Add([&](int v) {
        g_calls.push_back("first" + std::to_string(v));
        if (v == 1) {
            s.Remove(&b, &Listener::Hit);
            s.Add(&a, &Listener::Other);
        }
    });
    s.Add(&b, &Listener::Hit);
    s(1);
    EXPECT_EQ(Calls(), (Seq{"first1"}));
    s(2);
    EXPECT_EQ(Calls(), (Seq{"first2", "a.Other2"}));

    // A handler may clear the whole list mid-raise; what came after it runs no more.
    Signal<> t;
    int ran = 0;
    t.Add([&] {
        ++ran;
        t.Clear();
    });
    t.Add([&] { ++ran; });
    t();
    t();
    EXPECT_EQ(ran, 1);
}

TEST(Signal, ADestroyedObjectsHandlerNeverRunsAndIsLetGo)
{
    g_calls.clear();
    auto a = std::make_unique<Listener>("a");
    auto b = std::make_unique<Listener>("b");
    auto owner = std::make_unique<Listener>("owner");
    Signal<int> s;
    // The first handler destroys b, whose handler comes later in the same raise.
    s.Add([&](int) { b.reset(); });
    s.Add(b.get(), &Listener::Hit);
    s.Add(a.get(), &Listener::Hit);
    int tied = 0;
    s.Add(*owner, [&](int) { ++tied; });
    s(1);
    EXPECT_EQ(Calls(), (Seq{"a.Hit1"}));
    EXPECT_EQ(tied, 1);

    a.reset();
    owner.reset();
    s(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(tied, 1);
    EXPECT_EQ(s.Count(), 1u);

    // What is gone is let go with the next handler added, as owner after owner comes and goes.
    for (int i = 0; i < 10; ++i) {
        Listener page("page");
        s.Add(page, [](int) {});
        s.Add(&page, &Listener::Hit);
    }
    EXPECT_EQ(s.Count(), 1u);
    EXPECT_LE(s.Held(), 3u);
}

TEST(Signal, AConnectionHoldsItsHandlerUntilItGoes)
{
    Signal<int> s;
    std::vector<std::string> heard;
    {
        // Not an Object: its connection, a member, goes with it, also in a raise under way.
        struct Receiver {
            std::vector<std::string>& heard;
            std::string name;
            Connection connection;
        };
        auto first = std::make_unique<Receiver>(Receiver{heard, "first", {}});
        auto second = std::make_unique<Receiver>(Receiver{heard, "second", {}});
        first->connection = s.Connect([&, r = first.get()](int v) {
            heard.push_back(r->name + std::to_string(v));
            if (v == 2) second.reset();
        });
        second->connection = s.Connect([r = second.get()](int v) { r->heard.push_back(r->name + std::to_string(v)); });
        s(1);
        s(2);
        s(3);
        EXPECT_EQ(heard, (std::vector<std::string>{"first1", "second1", "first2", "first3"}));
        EXPECT_EQ(s.Count(), 1u);

        // Disconnected, moved from, reassigned: each holds what it says.
        Connection moved = std::move(first->connection);
        EXPECT_FALSE(first->connection);
        EXPECT_TRUE(moved);
        moved = s.Connect([&](int v) { heard.push_back("third" + std::to_string(v)); });
        heard.clear();
        s(4);
        EXPECT_EQ(heard, (std::vector<std::string>{"third4"}));
        moved.Disconnect();
        EXPECT_FALSE(moved);
        EXPECT_TRUE(s.Empty());
    }

    // One tied to an owner also stops with the owner; one that outlives its signal is harmless.
    auto owner = std::make_unique<Listener>("owner");
    int tied = 0;
    Connection c = s.Connect(*owner, [&](int) { ++tied; });
    owner.reset();
    s(5);
    EXPECT_EQ(tied, 0);
    auto gone = std::make_unique<Signal<>>();
    Connection outlives = gone->Connect([] {});
    gone.reset();
    outlives.Disconnect();
}

// A handler list that one thread may change while another raises it: the log's listeners, told
// of lines that the pool's threads write, and the native events, whose handlers come and go on
// any thread. It takes the same handlers as `Signal` and keeps the same rules (see there); every
// change installs a new list, so that a raise walks the list as it stood when the raise began, no
// change made at the same time is lost, and a handler may add or remove handlers.
//
// A handler that is removed, disconnected or whose object or owner ends its life on one thread
// while another thread runs it is waited for: once the removal (or the object's `EndLife`)
// returns, the handler runs nowhere, and what it calls into may go. A thread waits for none of
// its own calls (a handler may remove itself); a handler that removes one that another thread is
// inside waits for it, so two handlers that remove each other on two threads at once would wait
// for each other. Nothing is held locked while a handler runs or while a list is let go, and a
// list is copied under no lock a raise takes: a handler's captures may write to the log as they
// are destroyed (though not change the list they are in).
#pragma once

#include "engine/core/Signal.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace tess {

template <class... Args> class SharedSignal {
public:
    using List = Signal<Args...>;

    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    void Add(C* object, M method)
    {
        Change([&](List& l) { l.Add(object, method); });
    }
    template <class C, class M> void Remove(C* object, M method)
    {
        Change([&](List& l) { l.Remove(object, method); });
    }
    template <class C, class M> bool Contains(C* object, M method) const
    {
        return Snapshot()->Contains(object, method);
    }

    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    void Add(F function)
    {
        Change([&](List& l) { l.Add(function); });
    }
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    void Remove(F function)
    {
        Change([&](List& l) { l.Remove(function); });
    }
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    bool Contains(F function) const
    {
        return Snapshot()->Contains(function);
    }

    // A callable for as long as `owner` lives.
    void Add(const Object& owner, std::function<void(Args...)> callable)
    {
        Change([&](List& l) { l.Add(owner, std::move(callable)); });
    }
    // A callable for as long as the connection is held (and `owner`, where one is named, lives).
    [[nodiscard]] Connection Connect(std::function<void(Args...)> callable)
    {
        Connection connection;
        Change([&](List& l) { connection = l.Connect(std::move(callable)); });
        return connection;
    }
    [[nodiscard]] Connection Connect(const Object& owner, std::function<void(Args...)> callable)
    {
        Connection connection;
        Change([&](List& l) { connection = l.Connect(owner, std::move(callable)); });
        return connection;
    }
    // A callable for as long as the list lives.
    void Add(std::function<void(Args...)> callable)
    {
        Change([&](List& l) { l.Add(std::move(callable)); });
    }

    void Clear()
    {
        Change([](List& l) { l.Clear(); });
    }
    bool Empty() const { return Snapshot()->Empty(); }
    size_t Count() const { return Snapshot()->Count(); }
    size_t Held() const { return Snapshot()->Held(); }

    // Runs every handler in order, on the calling thread; an exception ends the raise.
    void operator()(Args... args) const
    {
        auto list = Snapshot();
        list->RaiseCounted(args...);
    }

private:
    std::shared_ptr<const List> Snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_list;
    }
    // Changes are made one at a time, each to a copy of the list, outside the list's own lock (the
    // copy copies the handlers' captures, and one let go destroys them), then installed. The old
    // list goes once both locks are let go; then the handlers the change took away are waited for
    // where another thread runs them.
    template <class F> void Change(F&& change)
    {
        std::shared_ptr<const List> old;
        std::shared_ptr<List> next;
        {
            std::lock_guard changing(m_changeMutex);
            old = Snapshot();
            next = std::make_shared<List>(*old);
            change(*next);
            std::lock_guard lock(m_mutex);
            m_list = next;
        }
        for (auto& e : old->m_entries) {
            bool kept = std::any_of(next->m_entries.begin(), next->m_entries.end(),
                                    [&](auto& n) { return n.connected == e.connected; });
            if (!kept) e.connected->End();
        }
    }

    std::mutex m_changeMutex;
    mutable std::mutex m_mutex;
    std::shared_ptr<const List> m_list = std::make_shared<const List>();
};

}  // namespace tess

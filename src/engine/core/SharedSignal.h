// A handler list that one thread may change while another raises it: the log's listeners, told
// of lines that the pool's threads write, and the native events, whose handlers come and go on
// any thread. It takes the same handlers as `Signal` and keeps the same rules (see there); every
// change installs a new list under a lock, so that a raise walks the list as it stood when the
// raise began, no change made at the same time is lost, and a handler may add or remove handlers.
// A handler removed on one thread while another raises the list runs no more once the removal
// returns, but one that had already begun there runs to its end.
#pragma once

#include "engine/core/Signal.h"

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
        (*list)(args...);
    }

private:
    std::shared_ptr<const List> Snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_list;
    }
    // The change is made to a copy, under the lock, so that two changes at once both hold.
    template <class F> void Change(F&& change)
    {
        std::lock_guard lock(m_mutex);
        auto next = std::make_shared<List>(*m_list);
        change(*next);
        m_list = std::move(next);
    }

    mutable std::mutex m_mutex;
    std::shared_ptr<const List> m_list = std::make_shared<const List>();
};

}  // namespace tess

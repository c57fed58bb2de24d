// A static event of a native facade or of the message receiver: an ordered handler list (see
// `tess::Signal`: adding twice runs twice, removal takes the last equal handler). Handlers are
// static functions, (object, method) pairs, or callables held by a `tess::Connection`.
//
// Handlers may be added and removed from any thread. Every change installs a new list, so a raise
// walks the list as it was when the raise began and no concurrent change is lost.
#pragma once

#include "engine/core/Signal.h"

#include <memory>
#include <mutex>

template <class... Args> class NativeEvent {
public:
    using List = tess::Signal<Args...>;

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
    template <class C, class M> void Add(C* object, M method)
    {
        Change([&](List& l) { l.Add(object, method); });
    }
    template <class C, class M> void Remove(C* object, M method)
    {
        Change([&](List& l) { l.Remove(object, method); });
    }
    // A callable for as long as the event lives: for one that captures nothing that goes.
    void Add(std::function<void(Args...)> callable)
    {
        Change([&](List& l) { l.Add(std::move(callable)); });
    }
    // A callable for as long as the connection is held; dropping it removes the callable.
    [[nodiscard]] tess::Connection Connect(std::function<void(Args...)> callable)
    {
        tess::Connection connection;
        Change([&](List& l) { connection = l.Connect(std::move(callable)); });
        return connection;
    }
    void Clear()
    {
        Change([](List& l) { l.Clear(); });
    }

    bool HasHandlers() const { return !Snapshot()->Empty(); }
    size_t Count() const { return Snapshot()->Count(); }

    // Runs every handler in order, synchronously; an exception ends the raise.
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

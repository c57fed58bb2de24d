// Ordered handler lists. A handler is (object, method) and compares as such: adding twice runs
// twice, removal takes the last equal one and is harmless when there is none. Raising walks the
// list as it stood when the raise began, so handlers may add or remove handlers: one added runs
// from the next raise, one removed (or whose object is destroyed) runs no more, in this raise
// either.
//
// Every handler stops with what it calls into. A method's object must be an `Object`, watched for
// destruction. A callable is tied to an owner `Object`, or held by a `Connection` that removes it
// when the connection goes (a member of whatever the callable reaches), or added for as long as
// the signal lives, for a signal its caller outlives. Handlers whose object or owner is gone, or
// whose connection is dropped, are let go as the next handler is added.
#pragma once

#include "engine/core/Object.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace tess {

// A handler's hold on its signal: removes it when disconnected, reassigned or destroyed. Outlives
// the signal harmlessly. Move-only; an empty one holds nothing.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept : m_connected(std::move(other.m_connected)) {}
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            m_connected = std::move(other.m_connected);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Once it returns, the handler runs no more; where another thread runs it now (a list shared
    // across threads), it has returned there too.
    void Disconnect()
    {
        if (m_connected) m_connected->End();
        m_connected.reset();
    }
    // Holds a handler that has not been disconnected (its signal may be gone).
    explicit operator bool() const { return m_connected && m_connected->alive; }

private:
    template <class...> friend class Signal;
    explicit Connection(std::shared_ptr<CallGate> connected) : m_connected(std::move(connected)) {}
    std::shared_ptr<CallGate> m_connected;
};

template <class...> class SharedSignal;

template <class... Args> class Signal {
public:
    // A member function of an object, which stops when the object is destroyed.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    void Add(C* object, M method)
    {
        static_assert(std::is_base_of_v<Object, C>,
                      "a method's object must be an Object, watched for destruction; otherwise Connect a "
                      "callable and keep the Connection beside what it calls");
        Entry& entry = Push();
        entry.object = object;
        entry.method = MethodKey(method);
        entry.life = object->Life();
        entry.call = [object, method](Args... args) { (object->*method)(args...); };
    }

    template <class C, class M> void Remove(C* object, M method)
    {
        auto key = MethodKey(method);
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->object == object && it->method == key) {
                Erase(std::next(it).base());
                return;
            }
        }
    }

    // A plain function (a static handler), compared by its address like a method. Lambdas go to
    // the callable forms below.
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    void Add(F function)
    {
        Entry& entry = Push();
        entry.method = MethodKey(function);
        entry.call = function;
    }
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    void Remove(F function)
    {
        Remove(static_cast<const void*>(nullptr), function);
    }
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    bool Contains(F function) const
    {
        return Contains(static_cast<const void*>(nullptr), function);
    }

    // A callable for as long as `owner` lives.
    void Add(const Object& owner, std::function<void(Args...)> callable)
    {
        Entry& entry = Push();
        entry.life = owner.Life();
        entry.call = std::move(callable);
    }
    // A callable for as long as the connection is held (and `owner`, where one is named, lives).
    [[nodiscard]] Connection Connect(std::function<void(Args...)> callable)
    {
        Entry& entry = Push();
        entry.call = std::move(callable);
        return Connection(entry.connected);
    }
    [[nodiscard]] Connection Connect(const Object& owner, std::function<void(Args...)> callable)
    {
        Entry& entry = Push();
        entry.life = owner.Life();
        entry.call = std::move(callable);
        return Connection(entry.connected);
    }
    // A callable for as long as the signal lives: for a signal that its caller outlives.
    void Add(std::function<void(Args...)> callable) { Push().call = std::move(callable); }

    template <class C, class M> bool Contains(C* object, M method) const
    {
        auto key = MethodKey(method);
        for (auto& e : m_entries)
            if (e.object == object && e.method == key && e.Live()) return true;
        return false;
    }

    void Clear()
    {
        for (auto& e : m_entries) e.connected->alive = false;
        m_entries.clear();
    }
    bool Empty() const { return Count() == 0; }
    // The handlers that would run.
    size_t Count() const
    {
        size_t n = 0;
        for (auto& e : m_entries) n += e.Live();
        return n;
    }
    // The handlers held, live or not yet let go.
    size_t Held() const { return m_entries.size(); }

    void operator()(Args... args) const
    {
        auto copy = m_entries;
        for (auto& e : copy)
            if (e.Live()) e.call(args...);
    }

private:
    template <class...> friend class SharedSignal;
    using Key = std::vector<unsigned char>;
    template <class M> static Key MethodKey(M method)
    {
        Key key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    struct Entry {
        const void* object = nullptr;
        Key method;
        std::shared_ptr<LifeToken> life;
        // Shared with the entry's copies in a raise under way and with its connection: ended once
        // removed. A list shared across threads counts its raises' calls in it and in `life`.
        std::shared_ptr<CallGate> connected = std::make_shared<CallGate>();
        std::function<void(Args...)> call;
        bool Live() const { return connected->alive && (!life || life->alive); }
    };

    // Runs every live handler of a list that no one changes, each call counted in the handler's
    // gates, so that its removal or its object's end on another thread waits for it to return.
    void RaiseCounted(Args... args) const
    {
        for (auto& e : m_entries)
            e.connected->Call([&] {
                if (!e.life)
                    e.call(args...);
                else
                    e.life->Call([&] { e.call(args...); });
            });
    }

    Entry& Push()
    {
        std::erase_if(m_entries, [](const Entry& e) { return !e.Live(); });
        return m_entries.emplace_back();
    }
    void Erase(typename std::vector<Entry>::iterator it)
    {
        it->connected->alive = false;
        m_entries.erase(it);
    }

    std::vector<Entry> m_entries;
};

}  // namespace tess

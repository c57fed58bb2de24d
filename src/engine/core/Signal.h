// Ordered handler lists. A handler is (object, method) and compares as such: adding twice runs
// twice, removal takes the last equal one and is harmless when there is none, and raising walks a
// copy, so handlers may add or remove handlers. A handler whose object is destroyed never runs.
#pragma once

#include "engine/core/Object.h"

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace tess {

template <class... Args> class Signal {
public:
    // A member function of an object. Objects derived from `Object` are watched for destruction.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    void Add(C* object, M method)
    {
        Entry entry;
        entry.object = object;
        entry.method = MethodKey(method);
        if constexpr (std::is_base_of_v<Object, C>) entry.life = object->Life();
        entry.call = [object, method](Args... args) { (object->*method)(args...); };
        m_entries.push_back(std::move(entry));
    }

    template <class C, class M> void Remove(C* object, M method)
    {
        auto key = MethodKey(method);
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->object == object && it->method == key) {
                m_entries.erase(std::next(it).base());
                return;
            }
        }
    }

    // A plain function (a static handler), compared by its address like a method. Lambdas go to
    // the callable form below.
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    void Add(F function)
    {
        Entry entry;
        entry.method = MethodKey(function);
        entry.call = function;
        m_entries.push_back(std::move(entry));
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

    // A free callable, removed only by its id (returned) or by Clear.
    int Add(std::function<void(Args...)> callable)
    {
        Entry entry;
        entry.id = ++m_nextId;
        entry.call = std::move(callable);
        m_entries.push_back(std::move(entry));
        return entry.id;
    }
    // A free callable that stops when `owner` is destroyed.
    int Add(const Object& owner, std::function<void(Args...)> callable)
    {
        int id = Add(std::move(callable));
        m_entries.back().life = owner.Life();
        return id;
    }
    void RemoveId(int id)
    {
        std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    }

    template <class C, class M> bool Contains(C* object, M method) const
    {
        auto key = MethodKey(method);
        for (auto& e : m_entries)
            if (e.object == object && e.method == key) return true;
        return false;
    }

    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    size_t Count() const { return m_entries.size(); }

    void operator()(Args... args) const
    {
        auto copy = m_entries;
        for (auto& e : copy) {
            if (e.life && !e.life->alive) continue;
            e.call(args...);
        }
    }

private:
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
        int id = 0;
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> call;
    };
    std::vector<Entry> m_entries;
    int m_nextId = 0;
};

}  // namespace tess

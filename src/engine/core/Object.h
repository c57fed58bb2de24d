// Base of everything that others may hold a weak reference to: nodes, components, forms, managers.
// `Ref<T>` reads as empty once the object is destroyed; tasks, tweens, timers and handlers tied to
// it never run again.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tess {

namespace detail {
struct PromiseBase;
}

// Whether something may still be called: an object, or a handler its list still holds. Shared
// with everything that would call it, and read on any thread. A call made through `Call` is
// counted while it runs, and `End` waits for those that other threads have under way, so that
// what it stands for is not destroyed under them; the thread that ends it waits for none of its
// own (a handler that ends its own life runs on).
struct CallGate {
    std::atomic<bool> alive{true};
    std::atomic<int> calls{0};

    // Runs `call` unless the gate is ended; false where it was.
    template <class F> bool Call(F&& call)
    {
        Entered entered(*this);
        if (!alive) return false;
        call();
        return true;
    }
    // Ends the gate, then waits until no other thread is inside a `Call` of it.
    void End();

private:
    struct Entered {
        explicit Entered(CallGate& gate);
        ~Entered();
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        CallGate& gate;
    };
};

// Shared between an object and everything that watches it. Outlives the object.
struct LifeToken : CallGate {
    // Coroutines that are members of the object; killed when it dies.
    std::vector<detail::PromiseBase*> boundTasks;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return m_life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_life; }
    // Ends every coroutine bound to this object while it lives on: a pooled object starts a new
    // use with none of its last use's waits. One that is running now ends at its next wait.
    void CancelTasks();

protected:
    // Ends the object's life as others see it: refs read empty, bound tasks are killed.
    // Runs from the destructor at the latest; scene objects call it when destruction takes effect.
    void EndLife();

private:
    std::shared_ptr<LifeToken> m_life;
};

// A weak reference to an object owned elsewhere.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_object(object), m_life(object ? object->Life() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    T* Get() const { return m_life && m_life->alive ? m_object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* m_object = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

}  // namespace tess

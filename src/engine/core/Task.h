// C++20 coroutines on the frame loop.
//
// A `Task<T>` starts at once and runs up to its first real wait; awaiting a finished task does
// not yield. Dropping a `Task` detaches it: it runs on and cleans up after itself.
//
// Binding: a coroutine that is a member function of an `Object` (a component, a form) is bound
// to that object. When the object dies the coroutine is never resumed again; its frame is
// destroyed (locals clean up, tasks it was awaiting are detached and finish on their own), and
// whoever awaits it is resumed with a `Cancelled` error. A free coroutine whose first parameter is
// an `Object&` is bound to that object too. Any other coroutine takes its arguments by value and
// holds `Ref<T>`; it is never a capturing lambda.
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Object.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tess {

class CancellationToken;

namespace detail {

// What a task's awaiter and its frame share; outlives the frame.
struct TaskState {
    std::coroutine_handle<> frame;               // null once the frame is gone
    std::coroutine_handle<> continuation;        // the coroutine awaiting this one
    std::weak_ptr<TaskState> continuationState;  // its state, when it is one of ours
    bool continuationWatched = false;
    std::exception_ptr exception;
    bool done = false;
    bool killed = false;
    bool observed = false;  // someone holds or awaited the result
    // Between a hop to a pool thread and the hop back: a kill then waits for the frame to come
    // back to the main thread, since it is running elsewhere. Both read and written on the main
    // thread only.
    bool offMain = false;
    bool killOnReturn = false;
};

struct PromiseBase {
    std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
    std::shared_ptr<LifeToken> owner;

    PromiseBase() = default;
    template <class Self, class... Rest> explicit PromiseBase(Self& self, Rest&...)
    {
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>) Bind(self.Life());
    }
    ~PromiseBase();
    void Bind(const std::shared_ptr<LifeToken>& life);
    bool OwnerDead() const { return owner && !owner->alive; }
};

// Destroys the frame of a suspended task and resumes its awaiter (next frame) as cancelled.
void Kill(PromiseBase& promise);
// Reports an exception nobody will see.
void ReportUnobserved(std::exception_ptr e);

// The result lives beside the state, since the frame is gone once the task finishes.
template <class T> struct ValueSlot {
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
};
template <> struct ValueSlot<void> {};

// Suspends `waiting` (a coroutine of ours, or any other) and arranges its resumption by `arm`.
// A bound coroutine whose owner is already dead is killed here instead of waiting.
template <class P> bool SuspendGuard(std::coroutine_handle<P> h)
{
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
        if (h.promise().OwnerDead()) {
            Kill(h.promise());
            return false;
        }
    }
    return true;
}

// The awaiter's view of liveness: a resumption must be skipped when the frame was killed.
template <class P> std::weak_ptr<TaskState> StateOf(std::coroutine_handle<P> h)
{
    if constexpr (std::is_base_of_v<PromiseBase, P>) return h.promise().state;
    return {};
}

}  // namespace detail

template <class T = void> class Task;

namespace detail {

template <class T> struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
    {
        auto state = h.promise().state;  // keep it past the frame
        state->done = true;
        state->frame = nullptr;
        auto next = state->continuation;
        state->continuation = nullptr;
        bool unobserved = !state->observed && state->exception;
        h.destroy();
        if (unobserved) ReportUnobserved(state->exception);
        return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class T> struct Promise : PromiseBase, ValueSlot<T> {
    using PromiseBase::PromiseBase;
    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->exception = std::current_exception(); }
    template <class U> void return_value(U&& v) { this->value->emplace(std::forward<U>(v)); }
};
template <> struct Promise<void> : PromiseBase, ValueSlot<void> {
    using PromiseBase::PromiseBase;
    Task<void> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter<void> final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->exception = std::current_exception(); }
    void return_void() {}
};

}  // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    Task(Task&& other) noexcept : m_state(std::move(other.m_state)), m_value(std::move(other.m_value)) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            Detach();
            m_state = std::move(other.m_state);
            m_value = std::move(other.m_value);
        }
        return *this;
    }
    ~Task() { Detach(); }

    bool Valid() const { return m_state != nullptr; }
    bool IsDone() const { return !m_state || m_state->done; }
    bool IsCancelled() const { return m_state && m_state->killed; }

    // Lets the task run on by itself; its errors are then logged.
    void Detach()
    {
        if (!m_state) return;
        if (!m_state->done) {
            m_state->continuation = nullptr;
            m_state->observed = false;
        }
        m_state.reset();
    }

    bool await_ready() const noexcept { return !m_state || m_state->done; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h)
    {
        if (!detail::SuspendGuard(h)) return true;
        m_state->continuation = h;
        m_state->continuationState = detail::StateOf(h);
        m_state->continuationWatched = std::is_base_of_v<detail::PromiseBase, P>;
        return true;
    }
    T await_resume()
    {
        if (!m_state) Throw(ErrorKind::InvalidOperation, "Task", "awaiting an empty task");
        if (m_state->killed) Throw(ErrorKind::Cancelled, "Task", "the task's owner was destroyed");
        if (m_state->exception) std::rethrow_exception(m_state->exception);
        if constexpr (!std::is_void_v<T>) return std::move(**m_value);
    }

private:
    friend struct detail::Promise<T>;
    explicit Task(promise_type& promise) : m_state(promise.state)
    {
        m_state->observed = true;
        if constexpr (!std::is_void_v<T>) m_value = promise.value;
    }

    std::shared_ptr<detail::TaskState> m_state;
    struct Empty {};
    std::conditional_t<std::is_void_v<T>, Empty, std::shared_ptr<std::optional<T>>> m_value{};
};

namespace detail {
template <class T> Task<T> Promise<T>::get_return_object()
{
    state->frame = std::coroutine_handle<Promise>::from_promise(*this);
    return Task<T>(*this);
}
inline Task<void> Promise<void>::get_return_object()
{
    state->frame = std::coroutine_handle<Promise>::from_promise(*this);
    return Task<void>(*this);
}
}  // namespace detail

}  // namespace tess

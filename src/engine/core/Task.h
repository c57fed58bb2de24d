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
//
// Scopes: every coroutine started while a `TaskScope` is current belongs to it as well, whatever
// its object. The application makes a scope current for each scene it builds and ends it before
// the scene is destroyed (a restart, a scene load, a quit), so that no wait of an old scene ever
// resumes, and none resumes while the scene it touches is half torn down.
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

struct PromiseBase;

// What a task's awaiter and its frame share; outlives the frame.
struct TaskState {
    PromiseBase* promise = nullptr;              // null once the frame is gone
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
    // At one of our waits: not running, so its frame may be destroyed. A task told to stop while
    // it runs is killed at its next wait instead.
    bool suspended = false;
    bool killAtWait = false;
};

struct PromiseBase {
    std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
    std::shared_ptr<LifeToken> owner;
    std::shared_ptr<LifeToken> scope;  // the scope current when it started

    PromiseBase()
    {
        state->promise = this;
        BindScope();
    }
    template <class Self, class... Rest> explicit PromiseBase(Self& self, Rest&...)
    {
        state->promise = this;
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<Self>>) Bind(self.Life());
        BindScope();
    }
    ~PromiseBase();
    void Bind(const std::shared_ptr<LifeToken>& life);
    void BindScope();
    // Leaves its owner's and its scope's lists.
    void Unbind();
    // Its owner or its scope is gone, or it was told to stop while it ran.
    bool MustEnd() const { return (owner && !owner->alive) || (scope && !scope->alive) || state->killAtWait; }
};

// Kills every task on the list, the last started first. `whileRunning`: a task that is running
// now (the caller is one of them, or was called by one) is killed at its next wait instead.
void KillAll(std::vector<PromiseBase*>& tasks, bool whileRunning = false);
// Marks the state as resumed, before its frame is resumed.
inline void Resuming(const std::shared_ptr<TaskState>& state)
{
    if (state) state->suspended = false;
}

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
        h.promise().state->suspended = true;
        if (h.promise().MustEnd()) {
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

// The tasks of one stretch of the application's life, such as a scene. Ending it kills every task
// started while it was current, and any started later while it still is; a new scope is needed
// for what comes after.
class TaskScope {
public:
    TaskScope();
    ~TaskScope();  // ends it
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Tasks started from now on belong to this scope (and to no other), until another is made
    // current or this one is dropped.
    void MakeCurrent();
    static TaskScope* Current();
    // Kills its tasks; tasks started in it afterwards are killed at their first wait. Harmless
    // twice. Never from one of its own tasks.
    void End();
    bool Ended() const { return !m_life->alive; }
    size_t TaskCount() const { return m_life->boundTasks.size(); }

private:
    friend struct detail::PromiseBase;
    std::shared_ptr<LifeToken> m_life;
};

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
        if (next) Resuming(state->continuationState.lock());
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

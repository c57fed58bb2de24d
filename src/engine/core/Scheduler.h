// Where tasks wait: the next frame, the end of the frame, a delay in game or real time, a
// condition, a pool thread. The frame loop drives it; `Post` is the one thread-safe entry.
#pragma once

#include "engine/core/Task.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace tess {

// Cancels the waits that were given its token. Copies share one flag.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancelled() const { return m_flag && m_flag->load(); }
    // Throws a `Cancelled` error when cancelled.
    void ThrowIfCancelled() const;

private:
    friend class CancellationSource;
    std::shared_ptr<std::atomic<bool>> m_flag;
};

class CancellationSource {
public:
    CancellationSource() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}
    void Cancel() { m_flag->store(true); }
    bool IsCancelled() const { return m_flag->load(); }
    CancellationToken Token() const
    {
        CancellationToken t;
        t.m_flag = m_flag;
        return t;
    }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

enum class TimeKind { Game, Real };

// The two kinds of pool work. Prompt work, such as reading the file of a form that is opening,
// is taken before any background work, such as decoding pictures: however many pictures wait to
// decode, prompt work waits at most for a thread to come free, not behind them all.
enum class PoolLane { Prompt, Background };

class Scheduler {
public:
    static Scheduler& Main();
    Scheduler() = default;
    // At the process's end what is still queued is dropped with no frame destroyed: what the
    // frames hold may be gone already.
    ~Scheduler();

    // Thread-safe: runs `work` on the main thread at the start of the next frame's task step.
    void Post(std::function<void()> work);

    // Called by the frame loop, in this order, once a frame.
    void RunFrame();       // posted work, then next-frame, delay and until waits
    void RunEndOfFrame();  // end-of-frame waits

    // Forgets every wait and posted work without resuming or running it, and destroys the frames
    // that were waiting, and those waiting for them (the application ends, or a test starts
    // afresh). Work still on a pool thread is given a moment to come back first.
    void Reset();

    size_t WaitingCount() const;
    // When a wait is next due, as a moment of real time (`Time::RealTime`): `Time::kEveryFrame`
    // while work is posted, a frame or the end of one is awaited, or a condition is polled; a
    // delay's end; `Time::kNever` when nothing waits.
    double NextDue() const;
    // Called from `Post`, on the posting thread: the frame loop may be asleep, and wakes for it.
    void SetWaker(std::function<void()> waker);
    // Thread-safe: wakes the frame loop as `Post` does, for something it will find due itself.
    void Wake();
    // How many frames have run their task step; waits that share work out frame by frame count
    // by it.
    uint64_t FrameIndex() const { return m_frameIndex; }

    // -- used by the awaiters --
    enum class Phase { NextFrame, EndOfFrame };
    struct Wait {
        std::coroutine_handle<> handle;
        std::weak_ptr<detail::TaskState> state;  // expired or killed: skip
        bool watchState = false;
        CancellationToken token;
        bool* cancelledOut = nullptr;  // set when resumed because of the token
        std::function<bool()> ready;   // null: ready at once
        // A delay: when it ends, in game or real time; negative for any other wait.
        double due = -1;
        TimeKind dueKind = TimeKind::Game;
        // A condition that only what runs in a frame can make true: it keeps no frame coming.
        bool quiet = false;
    };
    void Enqueue(Phase phase, Wait wait);

private:
    void RunQueue(std::vector<Wait>& queue, bool keepUnready);
    mutable std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
    std::function<void()> m_waker;
    std::vector<Wait> m_nextFrame;
    std::vector<Wait> m_endOfFrame;
    uint64_t m_frameIndex = 0;
};

namespace detail {
struct WaitAwaiter {
    Scheduler::Phase phase;
    std::function<bool()> ready;
    CancellationToken token;
    double due = -1;
    TimeKind dueKind = TimeKind::Game;
    bool quiet = false;
    bool cancelled = false;

    bool await_ready() const { return token.IsCancelled(); }
    template <class P> bool await_suspend(std::coroutine_handle<P> h)
    {
        if (!SuspendGuard(h)) return true;
        Scheduler::Wait w;
        w.handle = h;
        w.state = StateOf(h);
        w.watchState = std::is_base_of_v<PromiseBase, P>;
        w.token = token;
        w.cancelledOut = &cancelled;
        w.ready = std::move(ready);
        w.due = due;
        w.dueKind = dueKind;
        w.quiet = quiet;
        Scheduler::Main().Enqueue(phase, std::move(w));
        return true;
    }
    void await_resume() const
    {
        if (cancelled || token.IsCancelled()) Throw(ErrorKind::Cancelled, "Wait", "cancelled");
    }
};

void RunOnPool(std::function<void()> work, PoolLane lane = PoolLane::Prompt);
void PostToMain(std::function<void()> work);

struct PoolAwaiter {
    PoolLane lane = PoolLane::Prompt;
    bool await_ready() const { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        if constexpr (std::is_base_of_v<PromiseBase, P>) h.promise().state->offMain = true;
        RunOnPool([h] { h.resume(); }, lane);
    }
    void await_resume() const {}
};

// Destroys a frame that nothing will resume any more, and the frames of ours awaiting it, which
// would otherwise wait for it forever.
void EndAbandoned(std::shared_ptr<TaskState> state);

// Brings a frame back from a pool thread. A frame killed while it was away is destroyed instead
// of resumed. A return dropped unrun (a restart forgets the waits, or the process ends) destroys
// the frame too, and those waiting for it: nothing will resume them.
template <class P> struct ReturnToMain {
    std::coroutine_handle<P> h;
    std::shared_ptr<TaskState> state;
    bool ran = false;
    ~ReturnToMain()
    {
        if (ran || state->done) return;
        auto awaiter = state->continuationWatched ? state->continuationState.lock() : nullptr;
        state->done = state->killed = true;
        state->frame = nullptr;
        state->continuation = nullptr;
        h.destroy();
        EndAbandoned(std::move(awaiter));
    }
    void Run()
    {
        ran = true;
        state->offMain = false;
        if (state->killOnReturn)
            Kill(h.promise());
        else
            h.resume();
    }
};

struct MainAwaiter {
    bool await_ready() const;
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        if constexpr (std::is_base_of_v<PromiseBase, P>) {
            // Made in place: it is read and dropped on the main thread only.
            auto back = std::make_shared<ReturnToMain<P>>();
            back->h = h;
            back->state = h.promise().state;
            PostToMain([back] { back->Run(); });
        } else {
            PostToMain([h] { h.resume(); });
        }
    }
    void await_resume() const {}
};
}  // namespace detail

// Resumes in the next frame's task step.
detail::WaitAwaiter NextFrame(CancellationToken token = {});
// Resumes at the end of this frame, after drawing is decided.
detail::WaitAwaiter EndOfFrame(CancellationToken token = {});
// Resumes once `seconds` of game time (scaled, frozen while paused) or real time have passed.
detail::WaitAwaiter Delay(float seconds, TimeKind kind = TimeKind::Game, CancellationToken token = {});
inline detail::WaitAwaiter Delay(float seconds, CancellationToken token)
{
    return Delay(seconds, TimeKind::Game, std::move(token));
}
// Resumes in the first frame in which `condition` holds (checked once a frame, from the next).
detail::WaitAwaiter Until(std::function<bool()> condition, CancellationToken token = {});
// The same for a condition that only something a frame runs can make true (an event, a form's
// close), never time or another thread: it is checked in the frames that run, and while it
// does not hold it keeps no frame coming, so a still game waiting for it sleeps.
detail::WaitAwaiter UntilSomethingRuns(std::function<bool()> condition, CancellationToken token = {});
// Moves the coroutine to a pool thread; `co_await ToMainThread()` brings it back next frame.
detail::PoolAwaiter ToPoolThread(PoolLane lane = PoolLane::Prompt);
detail::MainAwaiter ToMainThread();
bool IsMainThread();
// Blocks, at most `limit`, until no work is queued or running on the pool threads; false when
// some is still.
bool WaitForPoolThreads(std::chrono::milliseconds limit);
// The application's end: every piece of pool work, queued or running, runs to its end in the
// order it was handed over, and the threads are joined, before anything the work uses goes. Long
// work asks `PoolWorkEnding` and stops early. Work handed over later starts the threads again.
void EndPoolWork();
bool PoolWorkEnding();
// While held, work handed to the pool threads waits until someone waits for them
// (`WaitForPoolThreads`), and then runs on one thread in the order it was handed over: for a
// player whose frames must not depend on the machine's speed, like the driver.
void HoldPoolWork(bool held);
// While paused, no new work starts on the pool threads (what runs goes on), and waiting for them
// returns at once: work that must come late, as on a machine whose threads are busy.
void PausePoolWork(bool paused);

}  // namespace tess

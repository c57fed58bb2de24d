/*
 * Coroutines that wait are kept in two lists, and a frame loop on the main thread resumes them,
 * while a small thread pool runs work handed to it. Only the posted list and the waker are guarded
 * by a lock; the two wait lists are not, so waits are queued and resumed on one thread. A
 * coroutine leaves for the pool as a queued closure and comes back through `Post`, which
 * `RunFrame` drains before it looks at the waits. The pool keeps its own mutex and counters, which
 * decide what a thread may take and when the pool counts as idle.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace tess {

namespace {
// Taken during static initialization, so the thread that loads the program counts as the main one.
std::thread::id g_mainThread = std::this_thread::get_id();
// Outlives the scheduler as a plain flag, so that `EndAbandoned` can still ask it while statics
// are being destroyed.
bool g_schedulerGone = false;

// A small pool for `ToPoolThread`; work never touches the scene.
class Pool {
public:
    static Pool& Get()
    {
        static Pool pool;
        return pool;
    }
    void Run(std::function<void()> work, PoolLane lane)
    {
        {
            std::lock_guard lock(m_mutex);
            (lane == PoolLane::Prompt ? m_prompt : m_background).push_back(std::move(work));
            // After `End` the list is empty, and the first work handed over fills it again.
            if (m_threads.empty()) StartThreads();
        }
        m_cv.notify_one();
    }
    // The application's end: work that can stop early is told to (`Ending`), all of it is let
    // run to its end, in order, and the threads are joined. Work handed over later starts them
    // again.
    void End()
    {
        std::unique_lock lock(m_mutex);
        if (m_threads.empty()) return;
        m_ending = true;
        // Paused work would never drain, and the wait below would not end.
        m_paused = false;
        // Counts as a waiter, which lets the first thread take held work.
        ++m_waiting;
        m_cv.notify_all();
        auto idle = [this] { return m_prompt.empty() && m_background.empty() && m_running == 0; };
        if (!m_idle.wait_for(lock, std::chrono::seconds(2), idle)) {
            Log::Warn("The pool threads still work as the application ends; it waits for them");
            m_idle.wait(lock, idle);
        }
        --m_waiting;
        m_stop = true;
        // Moved out so that the joins happen without the lock, which each thread needs in order to
        // see `m_stop` and leave.
        std::vector<std::thread> threads = std::move(m_threads);
        m_threads.clear();
        lock.unlock();
        m_cv.notify_all();
        for (auto& t : threads) t.join();
        lock.lock();
        m_stop = false;
        m_ending = false;
    }
    bool Ending() const { return m_ending; }
    // Waits, at most `limit`, until no work is queued or running; false when some still is. Held
    // work runs meanwhile.
    bool WaitIdle(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        // Queued work cannot start while paused, so waiting could only use up the limit; the
        // present state is the answer.
        if (m_paused) return m_prompt.empty() && m_background.empty() && m_running == 0;
        ++m_waiting;
        m_cv.notify_all();
        bool idle =
            m_idle.wait_for(lock, limit, [this] { return m_prompt.empty() && m_background.empty() && m_running == 0; });
        --m_waiting;
        return idle;
    }
    void Hold(bool held)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_cv.notify_all();
    }
    void Pause(bool paused)
    {
        {
            std::lock_guard lock(m_mutex);
            m_paused = paused;
        }
        m_cv.notify_all();
    }
    ~Pool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (auto& t : m_threads) t.join();
    }

private:
    Pool()
    {
        // Between 2 and 4 threads: 16 cores give 4, and an unknown count, reported as 0, gives 2.
        // Fewer than two would leave `BackgroundMayStart` false for good, since 0 + 1 < 1 fails.
        m_threadCount = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
        std::lock_guard lock(m_mutex);
        StartThreads();
    }
    // Under the lock.
    void StartThreads()
    {
        for (unsigned i = 0; i < m_threadCount; ++i) m_threads.emplace_back([this, i] { Loop(i); });
    }
    // Held work waits for someone to wait for the pool, then runs on the first thread alone, in
    // the order it was handed over.
    bool MayTake(unsigned thread) const { return !m_paused && (!m_held || (thread == 0 && m_waiting > 0)); }
    // One thread is kept for prompt work: background work takes the others at most, so that
    // prompt work never waits for a long decode to end.
    bool BackgroundMayStart() const { return !m_background.empty() && m_runningBackground + 1 < m_threadCount; }
    void Loop(unsigned thread)
    {
        for (;;) {
            std::function<void()> work;
            bool background = false;
            {
                std::unique_lock lock(m_mutex);
                // Stopping wakes a thread but does not make it drop work: it goes on taking what
                // it may and returns only when nothing is left for it. Work still held or paused
                // at that point is not run.
                m_cv.wait(lock, [this, thread] {
                    return m_stop || (MayTake(thread) && (!m_prompt.empty() || BackgroundMayStart()));
                });
                if (!MayTake(thread)) {
                    return;  // stopping
                } else if (!m_prompt.empty()) {
                    work = std::move(m_prompt.front());
                    m_prompt.pop_front();
                } else if (BackgroundMayStart()) {
                    work = std::move(m_background.front());
                    m_background.pop_front();
                    background = true;
                    // With 4 threads a third background job starts while two run (2 + 1 < 4), and
                    // a fourth waits (3 + 1 < 4 fails).
                    ++m_runningBackground;
                } else {
                    return;  // stopping, and nothing is left for this thread
                }
                ++m_running;
            }
            work();
            // Destroys the captures outside the lock and before `m_running` drops, so that an idle
            // pool also holds nothing of its finished work.
            work = nullptr;
            {
                std::lock_guard lock(m_mutex);
                --m_running;
                if (background) --m_runningBackground;
            }
            // A background job that waited for this one's place may start now.
            if (background) m_cv.notify_one();
            m_idle.notify_all();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idle;
    // Jobs of both lanes between being taken and being let go; an empty queue alone does not mean
    // idle.
    size_t m_running = 0;
    size_t m_runningBackground = 0;
    size_t m_threadCount = 0;
    std::deque<std::function<void()>> m_prompt;
    std::deque<std::function<void()>> m_background;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
    // Atomic because running work reads it through `Ending` without the lock.
    std::atomic<bool> m_ending = false;
    bool m_held = false;
    bool m_paused = false;
    // How many callers are in `WaitIdle` or `End` now; held work runs only while this is above
    // zero.
    int m_waiting = 0;
};
}  // namespace

void CancellationToken::ThrowIfCancelled() const
{
    if (IsCancelled()) Throw(ErrorKind::Cancelled, "CancellationToken", "cancelled");
}

Scheduler& Scheduler::Main()
{
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::~Scheduler() { g_schedulerGone = true; }

void Scheduler::Post(std::function<void()> work)
{
    // Copied under the lock and called after it, so a waker that itself posts or sets another
    // waker does not deadlock.
    std::function<void()> waker;
    {
        std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(work));
        waker = m_waker;
    }
    if (waker) waker();
}

void Scheduler::Wake()
{
    std::function<void()> waker;
    {
        std::lock_guard lock(m_postMutex);
        waker = m_waker;
    }
    if (waker) waker();
}

void Scheduler::SetWaker(std::function<void()> waker)
{
    std::lock_guard lock(m_postMutex);
    m_waker = std::move(waker);
}

double Scheduler::NextDue() const
{
    {
        std::lock_guard lock(m_postMutex);
        if (!m_posted.empty()) return Time::kEveryFrame;
    }
    if (!m_endOfFrame.empty()) return Time::kEveryFrame;
    double next = Time::kNever;
    for (const Wait& w : m_nextFrame) {
        // A quiet wait counts only once it could resume: when its token is cancelled or its
        // condition holds.
        if (w.quiet && !w.token.IsCancelled() && !(w.ready && w.ready())) continue;
        if (w.due < 0 || w.token.IsCancelled()) return Time::kEveryFrame;
        // Game-time ends are turned into real time first, so that the two kinds of delay can be
        // compared.
        next = std::min(next, w.dueKind == TimeKind::Real ? w.due : Time::RealTimeAt(w.due));
    }
    return next;
}

void Scheduler::Enqueue(Phase phase, Wait wait)
{
    (phase == Phase::NextFrame ? m_nextFrame : m_endOfFrame).push_back(std::move(wait));
}

void Scheduler::RunQueue(std::vector<Wait>& queue, bool keepUnready)
{
    // Taken out whole, because a resumed coroutine may queue its next wait here: that one lands in
    // the emptied list and is left for the next pass instead of being run in this one.
    std::vector<Wait> now;
    now.swap(queue);
    for (auto& w : now) {
        std::shared_ptr<detail::TaskState> state;
        if (w.watchState) {
            state = w.state.lock();
            // The frame is gone or finished, so its handle must not be touched.
            if (!state || state->killed || state->done) continue;
        }
        // Cancellation comes before the condition, which is then not called at all.
        bool cancelled = w.token.IsCancelled();
        bool ready = cancelled || !w.ready;
        if (!ready) {
            try {
                ready = w.ready();
            } catch (...) {
                Log::Exception(std::current_exception(), "Until");
                // A condition that throws counts as met; otherwise it would throw and be logged
                // again every frame.
                ready = true;
            }
        }
        if (!ready && keepUnready) {
            queue.push_back(std::move(w));
            continue;
        }
        // Points into the awaiter within the suspended frame, so it is written before the resume,
        // which may end that frame.
        if (cancelled && w.cancelledOut) *w.cancelledOut = true;
        detail::Resuming(state);
        w.handle.resume();
    }
}

void Scheduler::RunFrame()
{
    ++m_frameIndex;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postMutex);
        // Work posted by this batch goes to the emptied list and runs next frame, so work that
        // reposts itself cannot hold up the frame.
        posted.swap(m_posted);
    }
    for (auto& work : posted) {
        try {
            work();
        } catch (...) {
            Log::Exception(std::current_exception(), "Scheduler.Post");
        }
    }
    RunQueue(m_nextFrame, true);
}

void Scheduler::RunEndOfFrame() { RunQueue(m_endOfFrame, true); }

void detail::EndAbandoned(std::shared_ptr<TaskState> state)
{
    if (g_schedulerGone) return;
    // Climbs from the innermost frame outwards: if A awaits B and B's wait is dropped, B is
    // destroyed first, then A. It stops at a frame that is on a pool thread.
    while (state && !state->done && !state->offMain && state->frame) {
        auto awaiter = state->continuationWatched ? state->continuationState.lock() : nullptr;
        // Marked as ended before the destroy, so that destructors in the frame which reach this
        // task find it finished.
        state->killed = true;
        state->done = true;
        auto frame = state->frame;
        state->frame = nullptr;
        state->continuation = nullptr;
        frame.destroy();
        state = std::move(awaiter);
    }
}

void Scheduler::Reset()
{
    // Returns from the pool are posted: let those under way arrive, so that they are dropped
    // here rather than when the process ends.
    Pool::Get().WaitIdle(std::chrono::seconds(2));
    // A forgotten wait is never resumed: its frame, and the frames waiting for it, are destroyed
    // so that what they hold is released. Outside the lock: their locals may post.
    for (int pass = 0; pass < 8; ++pass) {
        // Destroyed frames may post or wait again, hence the repeated passes; their number is
        // bounded in case that never settles.
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard lock(m_postMutex);
            posted.swap(m_posted);
        }
        std::vector<Wait> waits = std::exchange(m_nextFrame, {});
        for (auto& w : m_endOfFrame) waits.push_back(std::move(w));
        m_endOfFrame.clear();
        if (posted.empty() && waits.empty()) break;
        // Dropping a `ReturnToMain` unrun destroys the frame it was bringing back.
        posted.clear();
        for (auto& w : waits)
            if (w.watchState) detail::EndAbandoned(w.state.lock());
    }
}

size_t Scheduler::WaitingCount() const { return m_nextFrame.size() + m_endOfFrame.size(); }

detail::WaitAwaiter NextFrame(CancellationToken token)
{
    return {Scheduler::Phase::NextFrame, nullptr, std::move(token)};
}

detail::WaitAwaiter EndOfFrame(CancellationToken token)
{
    return {Scheduler::Phase::EndOfFrame, nullptr, std::move(token)};
}

detail::WaitAwaiter Delay(float seconds, TimeKind kind, CancellationToken token)
{
    std::function<bool()> ready;
    double end = 0;
    if (kind == TimeKind::Game) {
        // The clock starts when `Delay` is called, not when it is awaited. Half a second from game
        // time 10 ends at 10.5, and the small tolerance absorbs rounding; `due` carries the same
        // one, so `NextDue` and `ready` agree.
        end = Time::GameTime() + seconds;
        ready = [end] { return Time::GameTime() >= end - 1e-9; };
    } else {
        end = Time::RealTime() + seconds;
        ready = [end] { return Time::RealTime() >= end - 1e-9; };
    }
    return {Scheduler::Phase::NextFrame, std::move(ready), std::move(token), end - 1e-9, kind};
}

detail::WaitAwaiter Until(std::function<bool()> condition, CancellationToken token)
{
    // `due` stays negative, which makes `NextDue` ask for every frame while the condition is
    // polled.
    return {Scheduler::Phase::NextFrame, std::move(condition), std::move(token)};
}

detail::WaitAwaiter UntilSomethingRuns(std::function<bool()> condition, CancellationToken token)
{
    detail::WaitAwaiter wait{Scheduler::Phase::NextFrame, std::move(condition), std::move(token)};
    wait.quiet = true;
    return wait;
}

void detail::RunOnPool(std::function<void()> work, PoolLane lane) { Pool::Get().Run(std::move(work), lane); }

void detail::PostToMain(std::function<void()> work) { Scheduler::Main().Post(std::move(work)); }

// Already on the main thread, the coroutine goes straight on without losing a frame.
bool detail::MainAwaiter::await_ready() const { return IsMainThread(); }

detail::PoolAwaiter ToPoolThread(PoolLane lane) { return {lane}; }
detail::MainAwaiter ToMainThread() { return {}; }
bool IsMainThread() { return std::this_thread::get_id() == g_mainThread; }
bool WaitForPoolThreads(std::chrono::milliseconds limit) { return Pool::Get().WaitIdle(limit); }
void EndPoolWork() { Pool::Get().End(); }
bool PoolWorkEnding() { return Pool::Get().Ending(); }
void HoldPoolWork(bool held) { Pool::Get().Hold(held); }
void PausePoolWork(bool paused) { Pool::Get().Pause(paused); }

}  // namespace tess

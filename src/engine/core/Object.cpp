#include "engine/core/Object.h"

#include "engine/core/Task.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tess {

Object::Object() : m_life(std::make_shared<LifeToken>()) {}

Object::~Object() { EndLife(); }

void Object::CancelTasks() { detail::KillAll(m_life->boundTasks, true); }

void Object::EndLife()
{
    if (!m_life->alive) return;
    // Another thread inside one of the object's handlers (a log line from the pool's threads)
    // finishes before the object goes.
    m_life->End();
    detail::KillAll(m_life->boundTasks);
}

namespace {
// The gates this thread is inside, each once for every call under way, innermost last. Plain
// storage, which a call made as the process ends (a static's handler) finds whole; raises are
// never nested this deep, and one deeper goes uncounted as this thread's own.
constexpr int kDeepest = 64;
thread_local const CallGate* t_entered[kDeepest];
thread_local int t_depth = 0;
// Where `End` waits for other threads' calls to leave; they wake it as they do.
std::mutex g_leftMutex;
std::condition_variable g_left;
std::atomic<int> g_waiting{0};
}  // namespace

CallGate::Entered::Entered(CallGate& gate) : gate(gate)
{
    gate.calls.fetch_add(1);
    if (t_depth < kDeepest) t_entered[t_depth] = &gate;
    ++t_depth;
}

CallGate::Entered::~Entered()
{
    --t_depth;
    gate.calls.fetch_sub(1);
    if (g_waiting.load() > 0) {
        std::lock_guard lock(g_leftMutex);
        g_left.notify_all();
    }
}

void CallGate::End()
{
    alive = false;
    // A call that entered after this sees the gate ended and calls nothing; one that entered
    // before is counted.
    if (calls.load() == 0) return;
    auto own = [this] { return int(std::count(t_entered, t_entered + std::min(t_depth, kDeepest), this)); };
    if (calls.load() <= own()) return;
    std::unique_lock lock(g_leftMutex);
    ++g_waiting;
    g_left.wait(lock, [&] { return calls.load() <= own(); });
    --g_waiting;
}

}  // namespace tess

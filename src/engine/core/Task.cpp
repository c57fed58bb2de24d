#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TaskSpare.h"

#include <algorithm>

namespace tess::detail {

namespace {
TaskScope* g_currentScope = nullptr;

void Leave(std::shared_ptr<LifeToken>& life, PromiseBase* promise)
{
    if (!life) return;
    auto& list = life->boundTasks;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == promise) {
            list.erase(std::next(it).base());
            break;
        }
    }
    life = nullptr;
}
}  // namespace

void PromiseBase::Bind(const std::shared_ptr<LifeToken>& life)
{
    owner = life;
    owner->boundTasks.push_back(this);
}

void PromiseBase::BindScope()
{
    if (!g_currentScope) return;
    scope = g_currentScope->m_life;
    scope->boundTasks.push_back(this);
}

void PromiseBase::Unbind()
{
    Leave(owner, this);
    Leave(scope, this);
}

PromiseBase::~PromiseBase()
{
    state->promise = nullptr;
    Unbind();
}

void KillAll(std::vector<PromiseBase*>& tasks, bool whileRunning)
{
    if (whileRunning) {
        // Running frames stay for now; the others go. Their promises leave the list as they go.
        std::vector<std::weak_ptr<TaskState>> states;
        for (auto* promise : tasks) states.push_back(promise->state);
        for (auto& weak : states) {
            auto state = weak.lock();
            if (!state || state->done) continue;
            if (state->suspended || state->offMain) {
                if (state->promise) Kill(*state->promise);
            } else {
                state->killAtWait = true;
            }
        }
        return;
    }
    // Killing destroys frames, whose promises take themselves off the list.
    while (!tasks.empty()) {
        auto* promise = tasks.back();
        Kill(*promise);
        if (!tasks.empty() && tasks.back() == promise) promise->Unbind();
    }
}

namespace {
// Resumes the awaiter of a killed task as cancelled. Dropped unrun (the application ends first),
// it destroys the awaiter instead: nothing else will resume it.
struct ResumeCancelled {
    std::coroutine_handle<> next;
    std::weak_ptr<TaskState> awaited;
    std::weak_ptr<TaskState> awaiter;
    bool watched = false;
    bool ran = false;

    ~ResumeCancelled()
    {
        if (!ran && watched) EndAbandoned(awaiter.lock());
    }
    void Run()
    {
        ran = true;
        // The awaiter reads `killed` from the state it holds and throws Cancelled. It may itself
        // have been killed, or have dropped the task, since.
        if (awaited.expired()) return;
        if (watched) {
            auto a = awaiter.lock();
            if (!a || a->done) return;
            Resuming(a);
        }
        next.resume();
    }
};
}  // namespace

void Kill(PromiseBase& promise)
{
    auto state = promise.state;
    if (state->done) return;
    if (state->offMain) {
        // The frame runs on a pool thread: it is destroyed when it comes back. It leaves its
        // owner's list now, so that the owner can finish dying.
        state->killOnReturn = true;
        promise.Unbind();
        return;
    }
    state->killed = true;
    state->done = true;
    auto frame = state->frame;
    state->frame = nullptr;
    auto next = state->continuation;
    state->continuation = nullptr;
    // Destroying the frame runs its locals' destructors: awaited tasks detach and run on.
    if (frame) frame.destroy();
    if (next) {
        auto resume = std::make_shared<ResumeCancelled>();
        resume->next = next;
        resume->awaited = state;
        resume->awaiter = state->continuationState;
        resume->watched = state->continuationWatched;
        Scheduler::Main().Post([resume] { resume->Run(); });
    }
}

void ReportUnobserved(std::exception_ptr e) { Log::Exception(e, "Task"); }

}  // namespace tess::detail

namespace tess {

TaskScope::TaskScope() : m_life(std::make_shared<LifeToken>()) {}

TaskScope::~TaskScope()
{
    End();
    if (detail::g_currentScope == this) detail::g_currentScope = nullptr;
}

void TaskScope::MakeCurrent() { detail::g_currentScope = this; }

TaskScope* TaskScope::Current() { return detail::g_currentScope; }

void TaskScope::End()
{
    m_life->alive = false;
    detail::KillAll(m_life->boundTasks);
}

}  // namespace tess

namespace tess {

void SpareTasksOf(const std::vector<const Object*>& owners)
{
    std::vector<const LifeToken*> lives;
    // The scopes their tasks belong to: the tasks they await are found there.
    std::vector<std::shared_ptr<LifeToken>> scopes;
    for (const Object* owner : owners) {
        if (!owner) continue;
        lives.push_back(owner->Life().get());
        for (auto* promise : owner->Life()->boundTasks)
            if (promise->scope && std::find(scopes.begin(), scopes.end(), promise->scope) == scopes.end())
                scopes.push_back(promise->scope);
    }
    auto spared = [&](detail::PromiseBase* promise) {
        // Its own object, or that of a task awaiting it, up the chain.
        while (promise) {
            if (promise->owner && std::find(lives.begin(), lives.end(), promise->owner.get()) != lives.end())
                return true;
            auto up = promise->state->continuation ? promise->state->continuationState.lock() : nullptr;
            promise = up ? up->promise : nullptr;
        }
        return false;
    };
    for (auto& scope : scopes) {
        std::vector<detail::PromiseBase*> leaving;
        for (auto* promise : scope->boundTasks)
            if (spared(promise)) leaving.push_back(promise);
        for (auto* promise : leaving) detail::Leave(promise->scope, promise);
    }
}

}  // namespace tess

#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace tess::detail {

void PromiseBase::Bind(const std::shared_ptr<LifeToken>& life)
{
    owner = life;
    owner->boundTasks.push_back(this);
}

PromiseBase::~PromiseBase()
{
    if (!owner) return;
    auto& list = owner->boundTasks;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == this) {
            list.erase(std::next(it).base());
            break;
        }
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
        if (promise.owner) {
            auto& list = promise.owner->boundTasks;
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it == &promise) {
                    list.erase(std::next(it).base());
                    break;
                }
            }
            promise.owner = nullptr;
        }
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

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
        std::weak_ptr<TaskState> awaited = state;
        std::weak_ptr<TaskState> awaiter = state->continuationState;
        bool watched = state->continuationWatched;
        Scheduler::Main().Post([next, awaited, awaiter, watched] {
            // The awaiter reads `killed` from the state it holds and throws Cancelled. It may
            // itself have been killed, or have dropped the task, since.
            if (awaited.expired()) return;
            if (watched) {
                auto a = awaiter.lock();
                if (!a || a->done) return;
            }
            next.resume();
        });
    }
}

void ReportUnobserved(std::exception_ptr e) { Log::Exception(e, "Task"); }

}  // namespace tess::detail

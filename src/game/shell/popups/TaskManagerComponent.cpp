/*
 * Collects the handlers the popups registered for one moment, orders them by priority and runs
 * them, either within one call or as a coroutine that awaits each handler not marked parallel.
 * InitTasks builds the behaviours and must come first, since a run without behaviours does
 * nothing. Both kinds of run copy the handlers into a member list, so sorting and removing leave
 * the behaviours' own registrations untouched. Inserted tasks wait in their queue until an
 * asynchronous run has gone through a handler; a run that finds none for its moment leaves them
 * waiting.
 */
#include "game/shell/popups/TaskManagerComponent.h"

#include "engine/core/Error.h"
#include "engine/scene/Node.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/MainPageTasks.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// Ascending priority; equal ones keep their registration order.
template <class H> void SortByPriority(std::vector<H>& handlers)
{
    // An insertion sort in which an entry moves left only past strictly larger priorities: 2, 1, 1
    // becomes 1, 1, 2 and the two ones keep their order.
    for (size_t i = 1; i < handlers.size(); ++i)
        for (size_t j = i; j > 0 && handlers[j].Priority < handlers[j - 1].Priority; --j)
            std::swap(handlers[j], handlers[j - 1]);
}
}  // namespace

std::string BaseTaskBehaviour::TaskKey() const { return NodeOrNull() ? GetNode().Name() : std::string(); }

const TaskHandler* BaseTaskBehaviour::GetTaskHandler(EnumTaskType type) const
{
    auto it = m_taskHandlersDict.find(type);
    return it == m_taskHandlersDict.end() ? nullptr : &it->second;
}

const AsyncTaskHandler* BaseTaskBehaviour::GetAsyncTaskHandler(EnumTaskType type) const
{
    auto it = m_asyncTaskHandlersDict.find(type);
    return it == m_asyncTaskHandlersDict.end() ? nullptr : &it->second;
}

void BaseTaskBehaviour::AddTaskHandler(EnumTaskType type, TaskHandler handler)
{
    // When the moment is already taken, emplace changes nothing, so the first handler stays
    // registered although the call throws.
    if (!m_taskHandlersDict.emplace(type, std::move(handler)).second)
        tess::Throw(tess::ErrorKind::Argument, "BaseTaskBehaviour", "A handler for this moment is already added.");
}

void BaseTaskBehaviour::AddAsyncTaskHandler(EnumTaskType type, AsyncTaskHandler handler)
{
    if (!m_asyncTaskHandlersDict.emplace(type, std::move(handler)).second)
        tess::Throw(tess::ErrorKind::Argument, "BaseTaskBehaviour", "A handler for this moment is already added.");
}

template <class T> void TaskManagerComponent::AddBehaviour(const char* name)
{
    tess::Node* node = GetNode().CreateChild(name);
    m_taskBehaviours.push_back(node->AddComponent<T>());
}

void TaskManagerComponent::InitTasks()
{
    AddBehaviour<TaskMain>("TaskMain");
    // Decided once, at this moment: a bonus that opens later gets no behaviour, and
    // GetTaskBehaviour then returns null for it.
    if (GameEntry::DataManager && GameEntry::DataManager->DailyBonusData().IsOpen())
        AddBehaviour<TaskDailyBonus>("TaskDailyBonus");
    AddBehaviour<TaskRateUs>("TaskRateUs");
    AddBehaviour<TaskDailyChallenge>("TaskDailyChallenge");
    AddBehaviour<TaskPlayLaterGuide>("TaskPlayLaterGuide");
    // The check on the connection keeps a new day from being passed on twice.
    if (GameEntry::DataManager && !m_newDay)
        m_newDay = GameEntry::DataManager->OnNewDayEvent.Connect(*this, [this] { OnNewDay(); });
}

void TaskManagerComponent::RunSyncTasks(EnumTaskType taskType, const tess::UserData& userData)
{
    m_runningTask.clear();
    for (auto* b : m_taskBehaviours)
        if (auto* h = b->GetTaskHandler(taskType)) m_runningTask.push_back(*h);
    SortByPriority(m_runningTask);
    for (size_t i = 0; i < m_runningTask.size(); ++i) {
        auto action = m_runningTask[i].TaskAction;
        if (action) action(userData);
    }
    m_runningTask.clear();
}

tess::Task<> TaskManagerComponent::RunAsyncTasks(EnumTaskType taskType, tess::CancellationToken token,
                                                 tess::UserData userData)
{
    m_runningAsyncTask.clear();
    for (auto* b : m_taskBehaviours)
        if (auto* h = b->GetAsyncTaskHandler(taskType)) m_runningAsyncTask.push_back(*h);
    SortByPriority(m_runningAsyncTask);
    while (!m_runningAsyncTask.empty()) {
        // Copied into the coroutine's frame and taken off the list before the await, so the
        // callable stays alive while its task is suspended.
        AsyncTaskHandler handler = m_runningAsyncTask.front();
        m_runningAsyncTask.erase(m_runningAsyncTask.begin());
        if (handler.TaskAction) {
            if (handler.IsParallel)
                handler.TaskAction(token, userData).Detach();
            else
                co_await handler.TaskAction(token, userData);
        }
        // The queue is read afresh each time, so a task inserted by an inserted task still runs
        // before the next handler. Each is removed before it is awaited; one that throws is not
        // run again.
        while (!m_insertTaskBehaviours.empty()) {
            TaskDelegate inserted = std::move(m_insertTaskBehaviours.front());
            m_insertTaskBehaviours.pop_front();
            if (inserted) co_await inserted();
        }
    }
}

void TaskManagerComponent::OnNewDay()
{
    for (auto* b : m_taskBehaviours) b->OnNewDay();
}

void TaskManagerComponent::OnWatchVideo()
{
    for (auto* b : m_taskBehaviours) b->OnWatchVideo();
}

}  // namespace Tessary2

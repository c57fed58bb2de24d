// The main page's popups, run one after another at the moments the main page asks for
// (`EnumTaskType`). Each popup is a task behaviour that registers, per moment, at most one
// synchronous and one asynchronous handler with a priority; a run orders them by priority (equal
// ones in registration order) and awaits each asynchronous one, so popups never overlap. Between
// handlers it drains a first-in, first-out queue of inserted tasks.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/base/UserData.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Tessary2 {

enum class EnumTaskType : int {
    EnterProcedureMainData = 0,
    LaunchToProcedureMain = 1,
    ResumeMainPage = 2,
    EnterProcedureGame = 3,
    ProcessExitGameData = 4,
    ApplicationResume = 5,
};

struct TaskHandler {
    using TaskDelegate = std::function<void(const tess::UserData&)>;
    TaskHandler(TaskDelegate action, int priority) : Priority(priority), TaskAction(std::move(action)) {}
    int Priority = 0;  // lower runs first
    TaskDelegate TaskAction;
};

struct AsyncTaskHandler {
    using TaskDelegate = std::function<tess::Task<>(tess::CancellationToken, tess::UserData)>;
    AsyncTaskHandler(TaskDelegate action, int priority, bool isParallel = false)
        : IsParallel(isParallel), Priority(priority), TaskAction(std::move(action))
    {
    }
    bool IsParallel = false;  // started, not awaited
    int Priority = 0;
    TaskDelegate TaskAction;
};

// A popup's behaviour, on a scene object named after its class. It registers its handlers when it
// first starts; a second handler for one moment and kind is an error.
class BaseTaskBehaviour : public tess::Component {
public:
    virtual std::string TaskKey() const;
    virtual void OnNewDay() {}
    virtual void OnWatchVideo() {}

    const TaskHandler* GetTaskHandler(EnumTaskType type) const;
    const AsyncTaskHandler* GetAsyncTaskHandler(EnumTaskType type) const;

protected:
    void AddTaskHandler(EnumTaskType type, TaskHandler handler);
    void AddAsyncTaskHandler(EnumTaskType type, AsyncTaskHandler handler);

private:
    std::map<EnumTaskType, AsyncTaskHandler> m_asyncTaskHandlersDict;
    std::map<EnumTaskType, TaskHandler> m_taskHandlersDict;
};

class TaskManagerComponent final : public tess::Component {
public:
    using TaskDelegate = std::function<tess::Task<>()>;

    // Creates the behaviours; once, by the preload.
    void InitTasks();
    void RunSyncTasks(EnumTaskType taskType, const tess::UserData& userData);
    // Ends when every handler ran and the queue was drained after each; with the first exception.
    tess::Task<> RunAsyncTasks(EnumTaskType taskType, tess::CancellationToken token, tess::UserData userData);
    void InsertTask(TaskDelegate deferTask) { m_insertTaskBehaviours.push_back(std::move(deferTask)); }

    template <class T> T* GetTaskBehaviour() const
    {
        for (auto* b : m_taskBehaviours)
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    const std::vector<BaseTaskBehaviour*>& TaskBehaviours() const { return m_taskBehaviours; }

    void OnNewDay();
    void OnWatchVideo();

private:
    template <class T> void AddBehaviour(const char* name);

    std::vector<BaseTaskBehaviour*> m_taskBehaviours;  // children of this node
    std::vector<AsyncTaskHandler> m_runningAsyncTask;
    std::vector<TaskHandler> m_runningTask;
    std::deque<TaskDelegate> m_insertTaskBehaviours;
    tess::Connection m_newDay;
};

}  // namespace Tessary2

// Delayed and repeating calls in scaled game time or real time, with pause, resume, cancel and an
// optional owner whose destruction ends the timer. Reached through `GameEntry::Timer`.
//
// Each frame the component first lets in the timers registered since its last update (so one
// registered from a callback is first updated next frame), updates every timer in the order they
// joined and drops those that are done. A timer fires in the first update whose world time has
// reached its start plus its duration, after that update's progress call; a repeating one then
// counts its next run from that frame, so it fires at most once a frame.
#pragma once

#include "engine/core/Object.h"
#include "framework/base/FrameworkComponent.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Tessary2 {

class Timer {
public:
    Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate, bool isLooped,
          bool usesRealTime, tess::Object* autoDestroyOwner);

    float Duration;
    bool IsLooped;
    bool IsCompleted = false;
    bool UsesRealTime;

    bool IsOwnerDestroyed() const { return m_hasAutoDestroyOwner && !m_autoDestroyOwner; }
    bool IsCancelled() const { return m_timeElapsedBeforeCancel.has_value(); }
    bool IsPaused() const { return m_timeElapsedBeforePause.has_value(); }
    bool IsDone() const { return IsCompleted || IsCancelled() || IsOwnerDestroyed(); }

    // A callback that throws still lets the timer complete or restart; the error goes on to the
    // caller once the timer's state is settled.
    void Update();
    void Cancel();
    void Pause();
    void Resume();

    float GetFireTime() const { return m_startTime + Duration; }
    // When `Update` next has work, as `tess::Component::NextUpdate` says it.
    double NextUpdate() const;
    float GetTimeDelta() const { return GetWorldTime() - m_lastUpdateTime; }
    float GetTimeElapsed() const;
    float GetTimeRemaining() const { return Duration - GetTimeElapsed(); }
    float GetRatioComplete() const { return GetTimeElapsed() / Duration; }
    float GetRatioRemaining() const { return GetTimeRemaining() / Duration; }

private:
    // Seconds of real time since start, or of scaled game time.
    float GetWorldTime() const;

    std::function<void()> m_onComplete;
    std::function<void(float)> m_onUpdate;
    float m_startTime = 0;
    float m_lastUpdateTime = 0;
    std::optional<float> m_timeElapsedBeforeCancel;
    std::optional<float> m_timeElapsedBeforePause;
    tess::Ref<tess::Object> m_autoDestroyOwner;
    bool m_hasAutoDestroyOwner = false;
};

class TimerComponent final : public tess::FrameworkComponent {
public:
    // Starts counting now; keep the result to cancel it.
    std::shared_ptr<Timer> Register(float duration, std::function<void()> onComplete,
                                    std::function<void(float)> onUpdate = nullptr, bool isLooped = false,
                                    bool useRealTime = false, tess::Object* autoDestroyOwner = nullptr);
    void RegisterTimer(std::shared_ptr<Timer> timer);
    void Cancel(const std::shared_ptr<Timer>& timer);
    void Pause(const std::shared_ptr<Timer>& timer);
    void Resume(const std::shared_ptr<Timer>& timer);
    // Cancels the running timers; those registered since the last update are dropped uncancelled.
    void CancelAllTimers();

    const std::vector<std::shared_ptr<Timer>>& Timers() const { return m_timers; }
    // One pass, as each frame runs it.
    void UpdateAllTimers();

protected:
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // The first timer that fires; every frame while one reports its progress.
    double NextUpdate() const override;

private:
    std::vector<std::shared_ptr<Timer>> m_timers;
    std::vector<std::shared_ptr<Timer>> m_timersToAdd;
};

}  // namespace Tessary2

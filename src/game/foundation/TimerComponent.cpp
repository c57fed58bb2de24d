/*
 * Times each timer from a stored start on its world clock instead of adding up frame deltas, so
 * elapsed and fire time are both derived from that start. The component keeps running timers and
 * newcomers in two lists; `UpdateAllTimers` merges them, updates a copy and then erases the done
 * ones. Cancelling a single timer only marks it, and it leaves the list at the end of the next
 * pass. `NextUpdate` says when such a pass is next needed.
 */
#include "game/foundation/TimerComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace Tessary2 {

// The flag tells a timer that had no owner from one whose owner is gone, since the reference is
// null in both cases.
Timer::Timer(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate, bool isLooped,
             bool usesRealTime, tess::Object* autoDestroyOwner)
    : Duration(duration), IsLooped(isLooped), UsesRealTime(usesRealTime), m_onComplete(std::move(onComplete)),
      m_onUpdate(std::move(onUpdate)), m_autoDestroyOwner(autoDestroyOwner),
      m_hasAutoDestroyOwner(autoDestroyOwner != nullptr)
{
    m_startTime = GetWorldTime();
    m_lastUpdateTime = m_startTime;
}

float Timer::GetWorldTime() const
{
    return static_cast<float>(UsesRealTime ? tess::Time::RealTime() : tess::Time::GameTime());
}

float Timer::GetTimeElapsed() const
{
    // Once the fire time is reached this gives exactly `Duration`, so a late frame reports no
    // overshoot to the progress callback.
    if (IsCompleted || GetWorldTime() >= GetFireTime()) return Duration;
    if (m_timeElapsedBeforeCancel) return *m_timeElapsedBeforeCancel;
    if (m_timeElapsedBeforePause) return *m_timeElapsedBeforePause;
    return GetWorldTime() - m_startTime;
}

double Timer::NextUpdate() const
{
    if (IsDone() || IsPaused()) return tess::Time::kNever;
    if (m_onUpdate) return tess::Time::kEveryFrame;
    double fire = GetFireTime();
    // The component compares its timers on the real clock, so a game-time fire time is converted
    // first.
    return UsesRealTime ? fire : tess::Time::RealTimeAt(fire);
}

void Timer::Update()
{
    if (IsDone()) return;
    if (IsPaused()) {
        // Moving the start moves the fire time with it: start 10, duration 5, last update 12 and
        // now 12.5 give start 10.5 and fire time 15.5.
        m_startTime += GetTimeDelta();
        m_lastUpdateTime = GetWorldTime();
        return;
    }
    m_lastUpdateTime = GetWorldTime();
    std::exception_ptr error;
    if (m_onUpdate) {
        try {
            m_onUpdate(GetTimeElapsed());
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (GetWorldTime() >= GetFireTime()) {
        if (m_onComplete) {
            try {
                m_onComplete();
            } catch (...) {
                if (!error) error = std::current_exception();
            }
        }
        // The restart counts from now, not from the missed fire time: start 0, duration 1, fired
        // at 1.03 makes the next fire time 2.03.
        if (IsLooped)
            m_startTime = GetWorldTime();
        else
            IsCompleted = true;
    }
    if (error) std::rethrow_exception(error);
}

void Timer::Cancel()
{
    if (IsDone()) return;
    // Must come before the reset below, because a paused timer's elapsed time is read from the
    // value being reset.
    m_timeElapsedBeforeCancel = GetTimeElapsed();
    m_timeElapsedBeforePause.reset();
}

void Timer::Pause()
{
    if (IsPaused() || IsDone()) return;
    m_timeElapsedBeforePause = GetTimeElapsed();
}

void Timer::Resume()
{
    if (!IsPaused() || IsDone()) return;
    m_timeElapsedBeforePause.reset();
}

std::shared_ptr<Timer> TimerComponent::Register(float duration, std::function<void()> onComplete,
                                                std::function<void(float)> onUpdate, bool isLooped, bool useRealTime,
                                                tess::Object* autoDestroyOwner)
{
    auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime,
                                         autoDestroyOwner);
    RegisterTimer(timer);
    return timer;
}

void TimerComponent::RegisterTimer(std::shared_ptr<Timer> timer) { m_timersToAdd.push_back(std::move(timer)); }

void TimerComponent::Cancel(const std::shared_ptr<Timer>& timer)
{
    if (timer) timer->Cancel();
}

void TimerComponent::Pause(const std::shared_ptr<Timer>& timer)
{
    if (timer) timer->Pause();
}

void TimerComponent::Resume(const std::shared_ptr<Timer>& timer)
{
    if (timer) timer->Resume();
}

void TimerComponent::CancelAllTimers()
{
    for (auto& timer : m_timers) timer->Cancel();
    m_timers = {};
    m_timersToAdd = {};
}

void TimerComponent::UpdateAllTimers()
{
    if (!m_timersToAdd.empty()) {
        m_timers.insert(m_timers.end(), m_timersToAdd.begin(), m_timersToAdd.end());
        m_timersToAdd.clear();
    }
    // A callback may cancel every timer and replace the list: walk a copy.
    auto timers = m_timers;
    for (auto& timer : timers) {
        // Caught per timer, so a standard exception from one callback does not keep the later
        // timers from their update.
        try {
            timer->Update();
        } catch (const std::exception& e) {
            tess::Log::Exception(e, "TimerComponent.Update");
        }
    }
    std::erase_if(m_timers, [](const std::shared_ptr<Timer>& t) { return t->IsDone(); });
}

void TimerComponent::OnUpdate(float) { UpdateAllTimers(); }

double TimerComponent::NextUpdate() const
{
    // Newcomers join only in `UpdateAllTimers`, so a pass is requested before their fire times are
    // looked at. An empty list leaves `kNever`.
    if (!m_timersToAdd.empty()) return tess::Time::kEveryFrame;
    double next = tess::Time::kNever;
    for (auto& timer : m_timers) next = std::min(next, timer->NextUpdate());
    return next;
}

}  // namespace Tessary2

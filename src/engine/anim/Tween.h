// Tweens: a value carried from a start to an end over a duration, with an easing, a delay and
// loops, and sequences of them. `TweenManager` advances them once a frame, in game time (scaled,
// frozen while paused) or in real time.
//
//     Tween::Scale(node, 1, 0.3f).From(0.8f).SetEase(Ease::OutBack).SetId(Name());
//     co_await Tween::AnchorPosX(node, 0, 0.3f).Await();
//
// A tween starts by itself in the frame it was made; set it up before that frame's update. It
// takes its start value when it starts (after its delay), unless `From` gave one, which applies at
// once. A tween made on a node or component is tied to it (its target): once that object is
// destroyed the tween never runs again and calls nothing. `SetLink` ties it to more objects.
//
// Killing stops a tween where it stands and calls only `OnKill`; completing jumps to the end and
// calls what the jump passes, then `OnComplete` and `OnKill`. Either may come from the tween's own
// callbacks. Awaiting ends, without an error, when the tween completes or is killed for any reason.
#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"

#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tess {

class Node;
class Sequence;
class Graphic;
class CanvasGroup;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop runs backwards
};

namespace detail {

using TweenValue = std::variant<float, glm::vec2, glm::vec3, glm::vec4>;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // -- settings, fixed once the tween has started --
    Easing easing;
    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    // An endless loop's pictures a second at most, as its motion needs them (asked anew each
    // time, as the need may change with the screen); none or 0: every frame.
    std::function<float()> stepRate;
    bool realTime = false;
    std::string id;
    const Object* target = nullptr;
    std::vector<std::shared_ptr<LifeToken>> links;  // the tween dies with any of these
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // -- state --
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool inSequence = false;
    float delayElapsed = 0;
    bool finalized = false;  // OnKill has been called, or was skipped
    bool rendered = false;
    float elapsed = 0;      // after the delay, across loops
    float lastLocal = 0;    // within the current loop, before easing
    double steppedAt = -1;  // `Time::RealTime` of its last step as a top-level tween; -1: none yet
    int completedLoops = 0;

    bool Done() const { return complete || killed; }
    bool LinksAlive() const;
    // Duration of all loops; infinite for endless ones.
    float LoopedDuration() const;

    // A top-level tween's frame: the delay, then forward by `dt`.
    void Step(float dt);
    // Forward to `time` (after the delay), calling what is passed: loop ends and completion.
    void AdvanceTo(float time);
    // The state at `time` without calling anything (a sequence playing backwards or restarting).
    void RewindTo(float time);
    // Forward to the end (the end of this loop when endless), then finished.
    void CompleteNow();
    // Finished where it stands. `silently` skips OnKill (its target is gone).
    void Kill(bool silently = false);
    // Applies the start value at once, as a "from" tween does.
    virtual void SetFrom(const TweenValue& value);
    virtual void FromCurrent();
    // Drops every callback of a finished tween, so that handles they hold let go of it. Only
    // when no callback of it runs: the manager calls it as it drops the tween.
    virtual void Release();

protected:
    friend class SequenceCore;
    // Takes the start value; called once, when the tween starts.
    virtual void Begin() {}
    // Shows the state at `to` (0..duration, eased already) within one loop, coming from `from`.
    virtual void Render(float from, float to) = 0;
    // A sequence finishes its items with it.
    virtual void FinalizeChildren(bool) {}
    // Runs a callback inside the loop's catch. Returns whether the tween is still going.
    bool Call(const std::function<void()>& callback, const char* what);
    void Start();

private:
    float EasedTime(float local) const;
    // The natural end: OnComplete, and OnKill unless a sequence holds the tween.
    void Finish();
    void Finalize(bool silently);
};

template <class T> class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end)
        : m_get(std::move(get)), m_set(std::move(set)), m_end(end)
    {
    }

    void SetFrom(const TweenValue& value) override
    {
        if (const T* v = std::get_if<T>(&value))
            m_start = *v;
        else if (const float* f = std::get_if<float>(&value); f && !std::is_same_v<T, float>)
            m_start = T(*f);  // one number for every component
        else
            Throw(ErrorKind::Argument, "Tween::From", "the start value's type differs from the tween's");
        m_hasStart = true;
        if (LinksAlive()) m_set(m_start);
    }
    void FromCurrent() override
    {
        if (!LinksAlive()) return;
        m_start = m_end;
        m_end = m_get();
        m_hasStart = true;
        m_set(m_start);
    }

    void Release() override
    {
        TweenCore::Release();
        m_get = nullptr;
        m_set = nullptr;
    }

protected:
    void Begin() override
    {
        if (!m_hasStart) m_start = m_get();
        m_hasStart = true;
    }
    void Render(float, float to) override
    {
        float t = duration > 0 ? to / duration : 1.0f;
        m_set(m_start + (m_end - m_start) * t);
    }

private:
    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
    T m_start{};
    T m_end;
    bool m_hasStart = false;
};

// Shakes and punches: an offset over time around the value the tween found when it started.
class OffsetTween final : public TweenCore {
public:
    using Shape = std::function<glm::vec2(float t)>;  // t in 0..1; 0 at t = 1
    OffsetTween(std::function<glm::vec2()> get, std::function<void(const glm::vec2&)> set, Shape shape)
        : m_get(std::move(get)), m_set(std::move(set)), m_shape(std::move(shape))
    {
    }

    void Release() override
    {
        TweenCore::Release();
        m_get = nullptr;
        m_set = nullptr;
        m_shape = nullptr;
    }

protected:
    void Begin() override { m_base = m_get(); }
    void Render(float, float to) override { m_set(m_base + m_shape(duration > 0 ? to / duration : 1.0f)); }

private:
    std::function<glm::vec2()> m_get;
    std::function<void(const glm::vec2&)> m_set;
    Shape m_shape;
    glm::vec2 m_base{0};
};

class SequenceCore;

struct TweenAwaiter {
    std::shared_ptr<TweenCore> core;
    CancellationToken token;
    WaitAwaiter wait;

    bool await_ready();
    template <class P> bool await_suspend(std::coroutine_handle<P> h) { return wait.await_suspend(h); }
    void await_resume();
};

// The chainable settings shared by tweens and sequences.
template <class Self> class TweenOptions {
public:
    Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot)
    {
        Core().easing = Easing{ease, overshoot, nullptr};
        return self();
    }
    Self& SetEase(Curve curve)
    {
        Core().easing.curve = std::make_shared<const Curve>(std::move(curve));
        return self();
    }
    Self& SetDelay(float seconds)
    {
        Core().delay = seconds;
        return self();
    }
    // `count` -1 loops without end.
    Self& SetLoops(int count, LoopType type = LoopType::Restart)
    {
        Core().loops = count;
        Core().loopType = type;
        return self();
    }
    // An endless loop that moves slowly (a pulse, a glow) needs no frame more often than this
    // many a second: between them the loop may sleep, and the time it slept is taken into the
    // next step, so the motion keeps its pace. Frames that run for something else step it too.
    Self& SetStepRate(float perSecond)
    {
        Core().stepRate = [perSecond] { return perSecond; };
        return self();
    }
    Self& SetStepRate(std::function<float()> perSecond)
    {
        Core().stepRate = std::move(perSecond);
        return self();
    }
    // Runs on real time, unaffected by the game's time scale and pause.
    Self& SetRealTime(bool realTime = true)
    {
        Core().realTime = realTime;
        return self();
    }
    Self& SetId(std::string id)
    {
        Core().id = std::move(id);
        return self();
    }
    // The object that kills by target find it by; it is tied to the tween as well.
    Self& SetTarget(const Object& target)
    {
        Core().target = &target;
        return SetLink(target);
    }
    Self& SetLink(const Object& object)
    {
        Core().links.push_back(object.Life());
        return self();
    }
    Self& OnStart(std::function<void()> f)
    {
        Core().onStart = std::move(f);
        return self();
    }
    Self& OnUpdate(std::function<void()> f)
    {
        Core().onUpdate = std::move(f);
        return self();
    }
    // The end of each loop but the last.
    Self& OnStepComplete(std::function<void()> f)
    {
        Core().onStepComplete = std::move(f);
        return self();
    }
    Self& OnComplete(std::function<void()> f)
    {
        Core().onComplete = std::move(f);
        return self();
    }
    // The tween is finished: completed or killed, but not when its target was destroyed.
    Self& OnKill(std::function<void()> f)
    {
        Core().onKill = std::move(f);
        return self();
    }

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    // Paused, it takes none of the time the loop sleeps through: it goes on from where it stands.
    void Pause()
    {
        Core().paused = true;
        Core().steppedAt = -1;
    }
    void Play() { Core().paused = false; }

    bool IsValid() const { return m_core != nullptr; }
    // Not finished yet (it may still be in its delay or paused).
    bool IsActive() const { return m_core && !m_core->Done(); }
    bool IsPlaying() const { return IsActive() && !m_core->paused; }
    bool IsComplete() const { return m_core && m_core->complete; }
    const std::string& Id() const { return Core().id; }
    // One loop, without the delay.
    float Duration() const { return Core().duration; }
    float Elapsed() const { return m_core ? m_core->elapsed : 0.0f; }

    // Ends when the tween completes or is killed. Cancelling `token` kills the tween, which ends the
    // wait as well; neither throws.
    TweenAwaiter Await(CancellationToken token = {}) const;

    const std::shared_ptr<TweenCore>& CorePtr() const { return m_core; }

protected:
    TweenOptions() = default;
    explicit TweenOptions(std::shared_ptr<TweenCore> core) : m_core(std::move(core)) {}
    TweenCore& Core() const;
    Self& self() { return static_cast<Self&>(*this); }

    std::shared_ptr<TweenCore> m_core;
};

}  // namespace detail

// A handle to a tween; copies share it. An empty handle answers as finished.
class Tween : public detail::TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core);
    Tween(const Sequence& sequence);

    // Any value: `get` is read when the tween starts, `set` is called every frame. Tie it to the
    // object the two touch with `SetTarget` or `SetLink`.
    template <class T> static Tween To(std::function<T()> get, std::function<void(const T&)> set, T end, float duration)
    {
        return Make(std::make_shared<detail::ValueTween<T>>(std::move(get), std::move(set), end), duration);
    }
    template <class T>
    static Tween To(const Object& target, std::function<T()> get, std::function<void(const T&)> set, T end,
                    float duration)
    {
        return To<T>(std::move(get), std::move(set), end, duration).SetTarget(target);
    }
    // A number from `from` to `to`, handed to `set` every frame.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set);

    // A node's rectangle. Targets the node.
    static Tween AnchorPos(Node& node, glm::vec2 to, float duration);
    static Tween AnchorPosX(Node& node, float to, float duration);
    static Tween AnchorPosY(Node& node, float to, float duration);
    // The pivot's world (= screen) position.
    static Tween WorldPos(Node& node, glm::vec2 to, float duration);
    static Tween Scale(Node& node, glm::vec2 to, float duration);
    static Tween Scale(Node& node, float to, float duration) { return Scale(node, glm::vec2(to), duration); }
    static Tween ScaleX(Node& node, float to, float duration);
    // Degrees, counter-clockwise.
    static Tween Rotate(Node& node, float to, float duration);
    static Tween SizeDelta(Node& node, glm::vec2 to, float duration);
    // Springs out by `punch` and back to where it was, `vibrato` times, each swing back
    // `elasticity` (0..1) as far as the one out.
    static Tween PunchScale(Node& node, glm::vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
    // Jitters by up to `strength`, `vibrato` times a second, each jump turning at most
    // `randomness` degrees from the opposite of the last; back where it was at the end.
    static Tween ShakeScale(Node& node, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                            bool fadeOut = true);
    static Tween ShakeAnchorPos(Node& node, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                                bool fadeOut = true);

    // A graphic's colour or alpha, a canvas group's alpha. Target the component.
    static Tween Color(Graphic& graphic, glm::vec4 to, float duration);
    static Tween Alpha(Graphic& graphic, float to, float duration);
    static Tween Alpha(CanvasGroup& group, float to, float duration);

    // The start value, applied at once; the tween then runs from it to its end.
    Tween& From(float value) { return FromValue(value); }
    Tween& From(glm::vec2 value) { return FromValue(value); }
    Tween& From(glm::vec3 value) { return FromValue(value); }
    Tween& From(glm::vec4 value) { return FromValue(value); }
    // Runs backwards instead: from the end given at creation to the current value, applied at once.
    Tween& From();

    // Kill or complete the top-level tweens and sequences of a target, or with an id. Nested ones
    // are left to their sequence. Returns how many.
    static int KillTweensOf(const Object& target, bool complete = false);
    // The same for every top-level tween tied to the object: those made on it and those linked
    // to it with `SetLink` or `SetTarget`.
    static int KillTweensTiedTo(const Object& object, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static bool IsTweening(const Object& target);

private:
    static Tween Make(std::shared_ptr<detail::TweenCore> core, float duration);
    Tween& FromValue(const detail::TweenValue& value);
};

// Tweens, intervals and callbacks on one time line. Build it in the frame it was made.
class Sequence : public detail::TweenOptions<Sequence> {
public:
    // A new, empty sequence, started like any tween.
    static Sequence Create();

    // After everything so far.
    Sequence& Append(const Tween& tween);
    // At the start of the item appended or inserted last.
    Sequence& Join(const Tween& tween);
    // At `time` seconds from the sequence's start.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

private:
    detail::SequenceCore& Seq() const;
};

}  // namespace tess

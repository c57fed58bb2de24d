/*
 * Moves values over time. A time step enters through Step, which counts off the delay, and goes on
 * to AdvanceTo, which splits it at loop ends and hands Render stretches of eased time. A sequence
 * is a tween itself: its Render drives its items through the same AdvanceTo, or through RewindTo
 * when it runs backwards. Callbacks can kill a tween or destroy its node midway, so the stepping
 * code keeps asking Done() and LinksAlive(). Make, Offset and Sequence::Create register the new
 * core with TweenManager::Main() and return a handle that shares it.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <random>
#include <utility>

namespace tess {

namespace detail {

namespace {
// More loop ends than this in one step (a tiny duration against a long frame) are skipped in
// pairs, so that a yoyo keeps its direction.
constexpr int kMaxLoopEndsPerStep = 1000;
}  // namespace

bool TweenCore::LinksAlive() const
{
    for (auto& life : links)
        if (!life->alive) return false;
    return true;
}

float TweenCore::LoopedDuration() const
{
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(std::max(loops, 1));
}

// Maps seconds to eased seconds within one pass. An easing that turns 0.5 into 0.25 makes second 1
// of 2 into 0.5. A zero duration skips the division.
float TweenCore::EasedTime(float local) const
{
    return duration > 0 ? easing.Apply(local / duration) * duration : local;
}

// Logs a standard exception instead of letting it break the stepping. The result tells the caller
// whether the tween may go on, since the callback may have killed it or destroyed a linked node.
bool TweenCore::Call(const std::function<void()>& callback, const char* what)
{
    if (callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Exception(e, std::string("Tween.") + what);
        }
    }
    return !Done() && LinksAlive();
}

void TweenCore::Start()
{
    started = true;
    Begin();
    Call(onStart, "OnStart");
}

void TweenCore::Step(float dt)
{
    if (Done() || paused) return;
    if (!started) {
        // Time left over after the delay is played at once: with a delay of 0.5 and 0.53 elapsed,
        // the first step is 0.03. A paused tween does not count its delay either.
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        dt = delayElapsed - delay;
        Start();
        if (Done()) return;
    }
    AdvanceTo(elapsed + dt);
}

// The time is absolute, counted over all loops and without the delay. Sequences call this directly
// for their items, so it starts the tween itself when Step has not done so. A dead link ends the
// tween silently, before Render can touch the node.
void TweenCore::AdvanceTo(float time)
{
    if (Done()) return;
    if (!LinksAlive()) return Kill(true);
    if (!started) {
        Start();
        if (Done()) return;
        if (!LinksAlive()) return Kill(true);
    }
    if (duration <= 0) {
        // Nothing to play: the end state at once, whatever the loops.
        Render(0, 0);
        rendered = true;
        if (Done()) return;
        completedLoops = std::max(loops, 1);
        return Finish();
    }
    float total = LoopedDuration();
    time = std::min(time, total);
    // Time does not run backwards here; that is RewindTo's work. The rendered flag lets the very
    // first step through even at time 0, so the start state is shown.
    if (time < elapsed || (time == elapsed && rendered)) return;
    // With a duration of 0.5 and 3 loops, time 1.2 gives target 2. At the full length the loop
    // count is taken directly, because a rounded division could fall one short.
    int targetLoop = time >= total ? loops : static_cast<int>(std::floor(time / duration));
    // Leaves two or three ends to play: from 0 to 1501, 1498 are skipped. Skipped loops are not
    // rendered and raise no OnStepComplete.
    if (targetLoop - completedLoops > kMaxLoopEndsPerStep) {
        int skip = (targetLoop - completedLoops - 2) / 2 * 2;
        completedLoops += skip;
    }
    auto backwards = [this](int loop) { return loopType == LoopType::Yoyo && loop % 2 == 1; };
    while (completedLoops < targetLoop) {
        float end = backwards(completedLoops) ? 0 : duration;
        Render(EasedTime(lastLocal), EasedTime(end));
        rendered = true;
        lastLocal = end;
        if (Done()) return;
        if (!LinksAlive()) return Kill(true);
        ++completedLoops;
        // The last loop end goes straight to OnComplete, without OnStepComplete or OnUpdate for
        // that step.
        if (loops >= 0 && completedLoops >= std::max(loops, 1)) {
            elapsed = total;
            return Finish();
        }
        if (!Call(onStepComplete, "OnStepComplete")) {
            if (!LinksAlive()) Kill(true);
            return;
        }
        if (loopType == LoopType::Restart) {
            // Back to the start: a sequence puts its items back in reverse order.
            Render(EasedTime(duration), EasedTime(0));
            if (Done()) return;
        }
        lastLocal = backwards(completedLoops) ? duration : 0;
    }
    elapsed = time;
    float local = time - static_cast<float>(completedLoops) * duration;
    // An odd yoyo loop is mirrored: with a duration of 1, time 1.3 is 0.3 into loop 1 and shows
    // position 0.7.
    if (backwards(completedLoops)) local = duration - local;
    Render(EasedTime(lastLocal), EasedTime(local));
    rendered = true;
    lastLocal = local;
    if (Done()) return;
    if (!Call(onUpdate, "OnUpdate") && !LinksAlive()) Kill(true);
}

// Used by a sequence running backwards. It raises none of the loop or completion callbacks and
// clears the complete flag, so the tween can play and complete again on the next forward pass. A
// tween that never started has nothing to undo, and a killed one stays dead.
void TweenCore::RewindTo(float time)
{
    if (!started || killed) return;
    if (!LinksAlive()) return Kill(true);
    if (duration <= 0) {
        // Replays when its sequence passes it again.
        complete = false;
        rendered = false;
        return;
    }
    float total = LoopedDuration();
    time = std::clamp(time, 0.0f, total);
    // The very end belongs to the last loop, not to one after it: 3 loops of 0.5 rewound to 1.5
    // give loop 2 at position 0.5.
    int loop = time >= total ? std::max(loops, 1) - 1 : static_cast<int>(std::floor(time / duration));
    float local = time - static_cast<float>(loop) * duration;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) local = duration - local;
    Render(EasedTime(lastLocal), EasedTime(local));
    elapsed = time;
    lastLocal = local;
    completedLoops = loop;
    complete = false;
    rendered = true;
}

// Plays through to the end rather than jumping to it, so OnStart still fires if the tween was
// waiting. The remaining delay is ignored. An endless tween first needs a finite loop count, or
// its end would lie at infinity.
void TweenCore::CompleteNow()
{
    if (Done()) return;
    if (!LinksAlive()) return Kill(true);
    // An endless tween ends with the loop it is in.
    if (loops < 0) loops = completedLoops + 1;
    AdvanceTo(LoopedDuration());
}

// The complete flag is set before OnComplete, so a Kill from inside that callback does not mark
// the tween as killed. An item of a sequence is finalized later, with its sequence, because it may
// still be rewound and replayed.
void TweenCore::Finish()
{
    complete = true;
    Call(onComplete, "OnComplete");
    if (!inSequence) Finalize(false);
}

void TweenCore::Kill(bool silently)
{
    if (finalized) return;
    if (!complete) killed = true;
    Finalize(silently);
}

// The flag goes up before anything is called, so a Kill from within OnKill returns at once. OnKill
// follows completion as well as killing, after the children have been finalized.
void TweenCore::Finalize(bool silently)
{
    if (finalized) return;
    finalized = true;
    FinalizeChildren(silently);
    if (!silently) Call(onKill, "OnKill");
}

// A callback may capture a handle to its own tween; dropping the callbacks breaks that reference
// cycle.
void TweenCore::Release()
{
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    stepRate = nullptr;
}

void TweenCore::SetFrom(const TweenValue&)
{
    Throw(ErrorKind::InvalidOperation, "Tween::From", "this kind of tween has no start value to set");
}

void TweenCore::FromCurrent()
{
    Throw(ErrorKind::InvalidOperation, "Tween::From", "this kind of tween cannot run backwards from its end");
}

// An empty or finished tween does not suspend the caller. Cancelling kills the tween here, or in
// await_resume if it comes during the wait, and neither throws, so the awaiting code must look at
// the token itself.
bool TweenAwaiter::await_ready()
{
    if (!core || core->Done()) return true;
    if (token.IsCancelled()) {
        core->Kill();
        return true;
    }
    return false;
}

void TweenAwaiter::await_resume()
{
    if (core && !core->Done() && token.IsCancelled()) core->Kill();
}

// Items on one time line, sorted by start (ties keep the order they were added in).
class SequenceCore final : public TweenCore {
public:
    struct Item {
        float start = 0;
        float span = 0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        bool fired = false;
    };

    void Add(Item item)
    {
        if (started) Throw(ErrorKind::InvalidOperation, "Sequence", "a sequence cannot change once it has started");
        if (item.tween) {
            TweenCore& t = *item.tween;
            if (&t == this) Throw(ErrorKind::InvalidOperation, "Sequence", "a sequence cannot hold itself");
            if (t.inSequence || t.started || t.Done())
                Throw(ErrorKind::InvalidOperation, "Sequence", "only a new tween can join a sequence");
            t.inSequence = true;
            // An endless item would give the sequence an infinite duration.
            if (t.loops < 0) t.loops = 1;
            // The delay becomes part of the position, as AdvanceTo does not count it: inserted at
            // 1 with a delay of 0.5 and a length of 2, an item runs from 1.5 to 3.5. Both are read
            // once, so set up the tween before adding it.
            item.start += t.delay;
            item.span = t.LoopedDuration();
        }
        duration = std::max(duration, item.start + item.span);
        auto at = std::upper_bound(items.begin(), items.end(), item.start,
                                   [](float s, const Item& i) { return s < i.start; });
        items.insert(at, std::move(item));
    }

    std::vector<Item> items;
    float lastStart = 0;

protected:
    void Render(float from, float to) override
    {
        // Equal times count as forward, so the first render at 0 reaches the items that start
        // there.
        if (to >= from)
            Forward(to);
        else
            Backward(from, to);
    }

    void Release() override
    {
        TweenCore::Release();
        for (auto& item : items) {
            item.callback = nullptr;
            if (item.tween) item.tween->Release();
        }
    }

    void FinalizeChildren(bool silently) override
    {
        for (auto& item : items)
            if (item.tween) item.tween->Kill(silently || !item.tween->LinksAlive());
    }

private:
    void Forward(float to)
    {
        // Sorting lets the walk stop at the first item not yet reached. Earlier items are all
        // visited, so one that lies wholly inside a long step still plays to its end, clamped to
        // its span. Done() is asked each time because an item's callback may kill the sequence.
        for (size_t i = 0; i < items.size(); ++i) {
            if (Done()) return;
            Item& item = items[i];
            if (to < item.start) break;
            if (!item.tween) {
                if (!item.fired) {
                    item.fired = true;
                    Call(item.callback, "Callback");
                }
                continue;
            }
            // Hold the item: a callback may kill the sequence, which lets go of nothing, but be safe.
            auto tween = item.tween;
            if (tween->Done()) continue;
            if (!tween->LinksAlive()) {
                tween->Kill(true);  // its node is gone; the rest of the sequence plays on
                continue;
            }
            tween->AdvanceTo(std::min(to - item.start, item.span));
        }
    }

    void Backward(float from, float to)
    {
        // Goes from last to first, so that when two items change the same property the earlier one
        // writes last and its start state remains. Items that start after the old time were not
        // reached and are left alone.
        for (size_t i = items.size(); i-- > 0;) {
            if (Done()) return;
            Item& item = items[i];
            if (item.start > from) continue;
            if (!item.tween) {
                // Callbacks do not fire on the way back; they are only armed again for the next
                // forward pass.
                if (to <= item.start) item.fired = false;
                continue;
            }
            auto tween = item.tween;
            if (tween->killed || !tween->started) continue;
            if (!tween->LinksAlive()) {
                tween->Kill(true);
                continue;
            }
            tween->RewindTo(std::clamp(to - item.start, 0.0f, item.span));
        }
    }
};

template <class Self> TweenCore& TweenOptions<Self>::Core() const
{
    if (!m_core) Throw(ErrorKind::InvalidOperation, "Tween", "the tween handle is empty");
    return *m_core;
}

template <class Self> void TweenOptions<Self>::Kill(bool complete)
{
    if (!m_core) return;
    // The complete argument has no effect on a nested tween.
    if (m_core->inSequence) {
        // Nested tweens belong to their sequence; killing one only stops it there.
        m_core->Kill();
        return;
    }
    if (complete)
        m_core->CompleteNow();
    else
        m_core->Kill();
}

template <class Self> TweenAwaiter TweenOptions<Self>::Await(CancellationToken token) const
{
    std::weak_ptr<TweenCore> weak = m_core;
    // A tween that has already been freed counts as ended.
    auto ready = [weak, token] {
        auto core = weak.lock();
        return !core || core->Done() || token.IsCancelled();
    };
    return TweenAwaiter{m_core, token, WaitAwaiter{Scheduler::Phase::NextFrame, std::move(ready), {}}};
}

template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

}  // namespace detail

namespace {

// Swings through as many half waves as vibrato says, fading to nothing at the end; elasticity
// scales the swings to the far side. With punch 0.2, vibrato 2 and elasticity 0.5, t = 0.25 gives
// 0.15 and t = 0.75 gives -0.025.
glm::vec2 PunchShape(glm::vec2 punch, int vibrato, float elasticity, float t)
{
    constexpr float kPi = 3.14159265358979f;
    float swing = std::sin(t * static_cast<float>(std::max(vibrato, 1)) * kPi);
    if (swing < 0) swing *= std::clamp(elasticity, 0.0f, 1.0f);
    return punch * swing * (1 - t);
}

// The points a shake passes through, the first and last at rest.
std::vector<glm::vec2> ShakePoints(float duration, float strength, int vibrato, float randomness, bool fadeOut)
{
    static uint32_t s_seed = 0x5eed;  // fixed, so that a run repeats exactly
    std::minstd_rand random(++s_seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr float kDegrees = 3.14159265358979f / 180;
    // The number of segments, at least two: 0.5 s at vibrato 10 gives 5, which means 6 points with
    // the two at rest.
    int count = std::max(2, static_cast<int>(std::lround(duration * static_cast<float>(std::max(vibrato, 1)))));
    std::vector<glm::vec2> points{{0, 0}};
    float angle = unit(random) * 360;
    for (int i = 1; i < count; ++i) {
        float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        // Each point lies roughly opposite the one before, off by up to randomness degrees; 0
        // shakes along a straight line.
        angle += 180 + (unit(random) * 2 - 1) * randomness;
        float a = angle * kDegrees;
        points.push_back(glm::vec2(std::cos(a), std::sin(a)) * strength * fade);
    }
    points.push_back({0, 0});
    return points;
}

// Blends linearly between neighbouring points: with 6 points, t = 0.5 is halfway between points 2
// and 3. Capping the index lets t = 1 reach the last point without reading past it. Needs at least
// two points.
glm::vec2 ShakeShape(const std::vector<glm::vec2>& points, float t)
{
    float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
    size_t i = std::min(static_cast<size_t>(at), points.size() - 2);
    float f = at - static_cast<float>(i);
    return points[i] + (points[i + 1] - points[i]) * f;
}

Tween Offset(Node& node, float duration, std::function<glm::vec2()> get, std::function<void(const glm::vec2&)> set,
             detail::OffsetTween::Shape shape)
{
    auto core = std::make_shared<detail::OffsetTween>(std::move(get), std::move(set), std::move(shape));
    // The shape function already holds the whole motion.
    core->easing.ease = Ease::Linear;
    core->duration = std::max(duration, 0.0f);
    TweenManager::Main().Add(core);
    return Tween(core).SetTarget(node);
}

// These getters and setters hold a raw pointer that keeps nothing alive, so they must not be
// called once the node is gone.
auto ScaleGet(Node* n)
{
    return [n] { return n->Rect().scale; };
}
auto ScaleSet(Node* n)
{
    return [n](const glm::vec2& v) { n->EditRect().scale = v; };
}
auto PosGet(Node* n)
{
    return [n] { return n->Rect().anchoredPosition; };
}
auto PosSet(Node* n)
{
    return [n](const glm::vec2& v) { n->EditRect().anchoredPosition = v; };
}

}  // namespace

Tween::Tween(std::shared_ptr<detail::TweenCore> core) : TweenOptions(std::move(core)) {}
Tween::Tween(const Sequence& sequence) : TweenOptions(sequence.CorePtr()) {}

Tween Tween::Make(std::shared_ptr<detail::TweenCore> core, float duration)
{
    core->duration = std::max(duration, 0.0f);
    TweenManager::Main().Add(core);
    return Tween(std::move(core));
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> set)
{
    // There is no node to read from, so the getter and setter share this float as the current
    // value. The callback may be empty.
    auto value = std::make_shared<float>(from);
    auto tween = To<float>([value] { return *value; },
                           [value, set = std::move(set)](const float& v) {
                               *value = v;
                               if (set) set(v);
                           },
                           to, duration);
    tween.FromValue(from);
    return tween;
}

Tween Tween::AnchorPos(Node& node, glm::vec2 to, float duration)
{
    return To<glm::vec2>(node, PosGet(&node), PosSet(&node), to, duration);
}

// Writes x alone into the current rect, so another tween can move y at the same time.
Tween Tween::AnchorPosX(Node& node, float to, float duration)
{
    Node* n = &node;
    return To<float>(
        node, [n] { return n->Rect().anchoredPosition.x; },
        [n](const float& v) { n->EditRect().anchoredPosition.x = v; }, to, duration);
}

Tween Tween::AnchorPosY(Node& node, float to, float duration)
{
    Node* n = &node;
    return To<float>(
        node, [n] { return n->Rect().anchoredPosition.y; },
        [n](const float& v) { n->EditRect().anchoredPosition.y = v; }, to, duration);
}

Tween Tween::WorldPos(Node& node, glm::vec2 to, float duration)
{
    Node* n = &node;
    return To<glm::vec2>(
        node, [n] { return n->WorldPosition(); }, [n](const glm::vec2& v) { n->SetWorldPosition(v); }, to, duration);
}

Tween Tween::Scale(Node& node, glm::vec2 to, float duration)
{
    return To<glm::vec2>(node, ScaleGet(&node), ScaleSet(&node), to, duration);
}

Tween Tween::ScaleX(Node& node, float to, float duration)
{
    Node* n = &node;
    return To<float>(
        node, [n] { return n->Rect().scale.x; }, [n](const float& v) { n->EditRect().scale.x = v; }, to, duration);
}

Tween Tween::Rotate(Node& node, float to, float duration)
{
    // The angle is tweened as a plain number, so going from 350 to 10 turns back through 340
    // degrees.
    Node* n = &node;
    return To<float>(
        node, [n] { return n->Rect().rotation; }, [n](const float& v) { n->EditRect().rotation = v; }, to, duration);
}

Tween Tween::SizeDelta(Node& node, glm::vec2 to, float duration)
{
    Node* n = &node;
    return To<glm::vec2>(
        node, [n] { return n->Rect().sizeDelta; }, [n](const glm::vec2& v) { n->EditRect().sizeDelta = v; }, to,
        duration);
}

Tween Tween::PunchScale(Node& node, glm::vec2 punch, float duration, int vibrato, float elasticity)
{
    return Offset(node, duration, ScaleGet(&node), ScaleSet(&node),
                  [=](float t) { return PunchShape(punch, vibrato, elasticity, t); });
}

Tween Tween::ShakeScale(Node& node, float duration, float strength, int vibrato, float randomness, bool fadeOut)
{
    // The path is drawn once, so looping the tween repeats the same shake.
    auto points = ShakePoints(duration, strength, vibrato, randomness, fadeOut);
    return Offset(node, duration, ScaleGet(&node), ScaleSet(&node),
                  [points = std::move(points)](float t) { return ShakeShape(points, t); });
}

Tween Tween::ShakeAnchorPos(Node& node, float duration, float strength, int vibrato, float randomness, bool fadeOut)
{
    auto points = ShakePoints(duration, strength, vibrato, randomness, fadeOut);
    return Offset(node, duration, PosGet(&node), PosSet(&node),
                  [points = std::move(points)](float t) { return ShakeShape(points, t); });
}

Tween& Tween::FromValue(const detail::TweenValue& value)
{
    if (Core().started) Throw(ErrorKind::InvalidOperation, "Tween::From", "the tween has started");
    Core().SetFrom(value);
    return *this;
}

Tween& Tween::From()
{
    if (Core().started) Throw(ErrorKind::InvalidOperation, "Tween::From", "the tween has started");
    Core().FromCurrent();
    return *this;
}

int Tween::KillTweensOf(const Object& target, bool complete)
{
    return TweenManager::Main().KillTarget(target, complete);
}
int Tween::KillTweensTiedTo(const Object& object, bool complete)
{
    return TweenManager::Main().KillTied(object, complete);
}
int Tween::KillById(std::string_view id, bool complete) { return TweenManager::Main().KillId(id, complete); }
bool Tween::IsTweening(const Object& target) { return TweenManager::Main().IsTweening(target); }

Sequence Sequence::Create()
{
    auto core = std::make_shared<detail::SequenceCore>();
    // Any other easing would bend the time line and shift when the items play.
    core->easing.ease = Ease::Linear;
    TweenManager::Main().Add(core);
    Sequence s;
    s.m_core = std::move(core);
    return s;
}

detail::SequenceCore& Sequence::Seq() const { return static_cast<detail::SequenceCore&>(Core()); }

Sequence& Sequence::Append(const Tween& tween) { return Insert(Seq().duration, tween); }

Sequence& Sequence::Join(const Tween& tween) { return Insert(Seq().lastStart, tween); }

// Remembers the time as given, before the tween's own delay, for Join. After appending a tween
// with a delay of 0.5 at 1, a joined tween without a delay starts at 1, not 1.5.
Sequence& Sequence::Insert(float time, const Tween& tween)
{
    if (!tween.CorePtr()) Throw(ErrorKind::Argument, "Sequence", "an empty tween cannot join a sequence");
    Seq().Add({time, 0, tween.CorePtr(), nullptr});
    Seq().lastStart = time;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    // An interval adds no item, so Add's check for a started sequence has to be made here.
    auto& s = Seq();
    if (s.started) Throw(ErrorKind::InvalidOperation, "Sequence", "a sequence cannot change once it has started");
    s.duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    return InsertCallback(Seq().duration, std::move(callback));
}

// Leaves lastStart alone, so a Join after a callback still lines up with the last tween.
Sequence& Sequence::InsertCallback(float time, std::function<void()> callback)
{
    Seq().Add({time, 0, nullptr, std::move(callback)});
    return *this;
}

}  // namespace tess

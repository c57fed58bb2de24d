#include "engine/anim/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace tess {

TweenManager& TweenManager::Main()
{
    static TweenManager manager;
    return manager;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) { m_tweens.push_back(std::move(tween)); }

void TweenManager::Update(float gameDt, float realDt)
{
    // What the loop slept through goes to the endless loops, which may let it sleep (the others
    // keep frames coming, and a paused one waits for nothing).
    float sleptGame = m_slept.Take();
    double now = Time::RealTime();
    double before = m_updatedAt;
    float sleptReal = before < 0 ? 0.0f : std::max(0.0f, float(now - before) - realDt);
    m_updatedAt = now;
    // By index and by copy: callbacks may add tweens (they wait for the next frame) or kill any.
    size_t count = m_tweens.size();
    for (size_t i = 0; i < count && i < m_tweens.size(); ++i) {
        std::shared_ptr<detail::TweenCore> tween = m_tweens[i];
        if (tween->Done() || tween->inSequence || tween->paused) continue;
        if (!tween->LinksAlive()) {
            tween->Kill(true);
            continue;
        }
        try {
            float dt = tween->realTime ? realDt : gameDt;
            // Only a loop stepped at the last update played through the sleep: one made since
            // (its delay still to run) or paused through it goes on from where it stands.
            if (tween->loops < 0 && before >= 0 && tween->steppedAt == before)
                dt += tween->realTime ? sleptReal : sleptGame;
            tween->Step(dt);
            tween->steppedAt = now;
        } catch (const std::exception& e) {
            // A setter that throws would throw every frame: the tween ends here.
            Log::Exception(e, "Tween");
            tween->Kill(true);
        }
    }
    std::erase_if(m_tweens, [](const auto& t) {
        if (t->Done()) t->Release();
        return t->Done() || t->inSequence;
    });
}

template <class Match> int TweenManager::KillWhere(Match match, bool complete)
{
    std::vector<std::shared_ptr<detail::TweenCore>> found;
    for (auto& t : m_tweens)
        if (!t->Done() && !t->inSequence && match(*t)) found.push_back(t);
    for (auto& t : found) {
        if (complete)
            t->CompleteNow();
        else
            t->Kill();
    }
    return static_cast<int>(found.size());
}

int TweenManager::KillTarget(const Object& target, bool complete)
{
    return KillWhere([&](const detail::TweenCore& t) { return t.target == &target; }, complete);
}

int TweenManager::KillTied(const Object& object, bool complete)
{
    return KillWhere(
        [&](const detail::TweenCore& t) {
            return t.target == &object || std::find(t.links.begin(), t.links.end(), object.Life()) != t.links.end();
        },
        complete);
}

int TweenManager::KillId(std::string_view id, bool complete)
{
    return KillWhere([&](const detail::TweenCore& t) { return t.id == id; }, complete);
}

bool TweenManager::IsTweening(const Object& target) const
{
    for (auto& t : m_tweens)
        if (!t->Done() && !t->inSequence && t->target == &target && t->LinksAlive()) return true;
    return false;
}

void TweenManager::Reset()
{
    m_updatedAt = -1;
    m_slept.Take();
    auto tweens = std::move(m_tweens);
    m_tweens.clear();
    for (auto& t : tweens) {
        t->Kill(true);
        t->Release();
    }
}

size_t TweenManager::Count() const
{
    size_t n = 0;
    for (auto& t : m_tweens)
        if (!t->Done() && !t->inSequence) ++n;
    return n;
}

namespace {

// An endless tween whose target shows nothing: a node or component not active in the scene.
// The target is alive while its links are.
bool HiddenEndless(const detail::TweenCore& t)
{
    if (t.loops >= 0 || !t.target) return false;
    if (auto* node = dynamic_cast<const Node*>(t.target)) return !node->ActiveInScene();
    if (auto* component = dynamic_cast<const Component*>(t.target)) return !component->ActiveAndEnabled();
    return false;
}

}  // namespace

bool TweenManager::Playing() const
{
    for (auto& t : m_tweens)
        if (!t->Done() && !t->inSequence && !t->paused && t->LinksAlive() && !HiddenEndless(*t)) return true;
    return false;
}

double TweenManager::NextDue() const
{
    double due = Time::kNever;
    for (auto& t : m_tweens) {
        if (t->Done() || t->inSequence || t->paused || !t->LinksAlive() || HiddenEndless(*t)) continue;
        float rate = t->loops < 0 && t->started && t->stepRate ? t->stepRate() : 0;
        if (!(rate > 0)) return Time::kEveryFrame;
        due = std::min(due, t->steppedAt + 1.0 / double(rate));
    }
    return due;
}

}  // namespace tess

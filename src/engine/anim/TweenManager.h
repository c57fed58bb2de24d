// Runs every tween and sequence once a frame. The frame loop calls `Update` after the scene's
// update; tests call it with a hand-driven clock.
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/SleptTime.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tess {

class TweenManager {
public:
    static TweenManager& Main();

    // Game-time tweens advance by `gameDt`, real-time ones by `realDt`. Tweens made during the
    // walk take their first step in the next frame.
    void Update(float gameDt, float realDt);

    void Add(std::shared_ptr<detail::TweenCore> tween);

    // Kill (or complete) the top-level tweens of `target`, or those with `id`. Returns how many.
    int KillTarget(const Object& target, bool complete = false);
    // Kill (or complete) the top-level tweens tied to `object`: its own and those linked to it.
    int KillTied(const Object& object, bool complete = false);
    int KillId(std::string_view id, bool complete = false);
    bool IsTweening(const Object& target) const;

    // Drops every tween without calling anything: an in-process restart ends the scene's tweens.
    void Reset();
    // Unfinished top-level tweens and sequences.
    size_t Count() const;
    // Whether the next frame moves anything that shows: a top-level tween or sequence is
    // unfinished, not paused and tied to nothing already gone, and not an endless one of a node
    // or component that is not active in the scene (a hidden button's pulse). Those go on in the
    // frames that run for something else, but keep no frame coming.
    bool Playing() const;
    // When the next frame is needed for them (`Time::RealTime`): the next frame while a playing
    // tween has no step rate (`SetStepRate`); else the next step of the soonest endless loop
    // with one; `Time::kNever` when none plays.
    double NextDue() const;

private:
    template <class Match> int KillWhere(Match match, bool complete);

    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
    SleptTime m_slept;        // game time the loop slept through, for the endless loops
    double m_updatedAt = -1;  // `Time::RealTime` of the last update
};

}  // namespace tess

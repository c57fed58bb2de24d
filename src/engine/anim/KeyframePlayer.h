// Plays the clips of a rig on the nodes below its own. One component serves three uses:
//  - an animator: `Play` a state (a clip) by name at a normalised time, at a speed, on track 0;
//  - a timeline: a default clip that plays from its start whenever the component is enabled;
//  - a skeleton: up to three tracks at once (a higher track wins for the channels it keys),
//    named bones posed from their set-up pose, and followers that stay on a bone.
//
// It advances in its update, so it stops while its node is inactive or it is disabled; disabling
// freezes the pose where it is. Events fire once each as play passes their time, however long the
// frame, in time order; a clip's completion is told with its name at each end of play (each loop
// of a looping clip), never on clearing a track. Handlers may play, clear, or destroy the node.
#pragma once

#include "engine/anim/Rig.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class Node;
struct Sprite;

struct ClipEvent {
    std::string name;
    std::string text;
    float number = 0;
    float time = 0;  // in the clip
    std::string clip;
    int track = 0;
};

// A component beside a player (on its node) that hears its events, as clips call it by name.
class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const ClipEvent& event) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

// A bone as the game reads and writes it. The set-up pose may be written at any time; the bone's
// node shows it from the next update (or `Evaluate`).
struct Bone {
    std::string name;
    int parent = -1;
    glm::vec2 setupPosition{0, 0};  // bone units
    float setupRotation = 0;        // degrees
    glm::vec2 setupScale{1, 1};
    Ref<Node> node;
};

class KeyframePlayer : public Component {
public:
    static constexpr int kTrackCount = 3;
    static constexpr float kBoneUnit = 100;  // canvas units in one bone unit

    KeyframePlayer();
    ~KeyframePlayer() override;

    void SetRig(std::shared_ptr<const Rig> rig);
    bool HasClip(std::string_view name) const;

    // -- animator --
    // Plays clip `name` on `track` from `normalizedTime` (of its length), looping as the clip says.
    // Throws Error(Argument) for an unknown clip or track.
    void Play(std::string_view name, int track = 0, float normalizedTime = 0);
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    // On real time instead of game time.
    void SetRealTime(bool realTime) { m_realTime = realTime; }
    // Time played over the clip's length: 1.5 is halfway through a looping clip's second pass.
    float NormalizedTime(int track = 0) const;
    // The clip on the track, or empty.
    std::string CurrentClip(int track = 0) const;
    // A clip is on the track and has not reached its end (a looping one never does).
    bool IsPlaying(int track = 0) const;
    // Shows the pose at the current times now, without advancing or firing anything.
    void Evaluate();

    // -- timeline --
    // The clip played from its start each time the component is enabled (and, once, at creation).
    void SetDefaultClip(std::string name) { m_defaultClip = std::move(name); }
    const std::string& DefaultClip() const { return m_defaultClip; }

    // -- skeleton --
    // Plays `name` on `track`, looping or not, whatever the clip says.
    void SetAnimation(int track, std::string_view name, bool loop);
    // Takes the clip off the track; the pose stays as it was, and no completion is told.
    void ClearTrack(int track);
    void ClearTracks();
    // Bones to their set-up pose now, and every other node the rig animates back to how it was
    // when the rig was bound.
    void SetToSetupPose();
    Bone* FindBone(std::string_view name);
    std::vector<Bone>& Bones();

    // (track, clip name) at each end of play.
    Signal<int, const std::string&> Completed;
    Signal<const ClipEvent&> Events;

    // rig (by name, through Rig::Load), clip (the default clip), speed, realTime.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Every frame while a clip plays.
    double NextUpdate() const override;

private:
    struct Target;
    struct TrackState;
    struct Binding;

    void Bind();
    const std::vector<Binding>& BindingsOf(const AnimationClip& clip);
    void Start(int track, const AnimationClip& clip, bool loop, float time);
    // Advances every track by `dt`; false when the player died in a handler.
    bool Advance(float dt);
    bool AdvanceTrack(int track, float dt);
    bool Fire(int track, const AnimationClip& clip, const ClipEventKey& key);
    void ApplyPose();
    TrackState& CheckedTrack(int track, const char* what);

    std::shared_ptr<const Rig> m_rig;
    std::string m_defaultClip;
    float m_speed = 1;
    bool m_realTime = false;
    bool m_bound = false;
    std::vector<Bone> m_bones;
    std::vector<std::unique_ptr<TrackState>> m_tracks;
    std::vector<std::pair<const AnimationClip*, std::vector<Binding>>> m_bindings;
    std::vector<std::unique_ptr<Target>> m_targets;  // every node the rig animates
};

// Keeps its node on a bone of a player: position, and optionally rotation and scale. Without a
// player set, it follows the bone of the nearest player at or above its node.
class BoneFollower : public Component {
public:
    void SetBone(KeyframePlayer& player, std::string bone);
    void SetFollowRotation(bool on) { m_followRotation = on; }
    void SetFollowScale(bool on) { m_followScale = on; }
    // Moves the node onto the bone now.
    void Follow();

    // bone, followRotation, followScale.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // It follows in the frames that run: what moves the bone (the player, a tween) asks for them.
    double NextUpdate() const override { return Time::kNever; }

private:
    Ref<KeyframePlayer> m_player;
    std::string m_bone;
    bool m_followRotation = false;
    bool m_followScale = false;
};

}  // namespace tess

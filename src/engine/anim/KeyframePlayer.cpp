/*
 * Plays a rig's clips on the nodes below a component. Bind runs once per rig: it finds or creates
 * the bone nodes and records how each animated node looks at rest, which SetToSetupPose restores.
 * On an update the tracks advance first, firing events whose handlers may restart a track or free
 * the player, and only then does ApplyPose sample the clips and write to the nodes. Tracks are
 * applied in index order, so a later one wins wherever both key the same channel. BoneFollower
 * carries a bone's world placement over to its own node in the late update.
 */
#include "engine/anim/KeyframePlayer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace tess {

namespace {
// Loop ends beyond this in one frame (a tiny clip against a long frame) are passed without events.
constexpr int kMaxPassesPerStep = 1000;

// The start of the step of a clip with a rate that `time` lies in. Frames add up their times in
// floats, so a time a hair short of a step's start counts as in it.
float StepStart(float time, float rate)
{
    // At rate 10, a time of 0.29999 scales to 2.9999; with the hair added it floors to 3 and gives
    // 0.3, where a plain floor would show the step at 0.2 again.
    constexpr float kHair = 1e-3f;  // of a step
    return std::floor(time * rate + kHair) / rate;
}
}  // namespace

// A node the rig animates, with how it was when the rig was bound.
struct KeyframePlayer::Target {
    // Can come back null once the node is gone, so each use checks it.
    Ref<Node> node;
    // Index into m_bones, or -1 for a node that is no bone. It decides whether keyed values are
    // offsets from the setup pose or absolute values.
    int bone = -1;
    glm::vec2 position{0};
    glm::vec2 scale{1};
    float rotation = 0;
    float alpha = 1;
    glm::vec4 color{1};
    bool active = true;
    // The sprite at rest, kept only for a node whose sprite some clip switches: a node that only
    // moves or fades holds no picture of its own here, and can let its sprite go.
    std::shared_ptr<Sprite> sprite;
    // Loaded on first use. A failure is kept as well, so a missing picture is tried and logged
    // once and not on every frame.
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;  // null: failed to load
};

// What one clip track drives. A clip's bindings stand in the same order as its tracks, and
// ApplyPose pairs them by index.
struct KeyframePlayer::Binding {
    Target* target = nullptr;  // null: the rig names a node that is not there
};

// What one track is playing. An ended clip stays here with its time, so its last pose is held and
// CurrentClip still names it.
struct KeyframePlayer::TrackState {
    // Points into the rig's own clips, so it must not outlive the rig; SetRig resets it.
    const AnimationClip* clip = nullptr;
    bool loop = false;
    bool fresh = false;  // events at the start time are still due
    bool ended = false;
    float time = 0;  // played, across loops
    // Raised by each start and clear. AdvanceTrack compares it to notice that a handler has
    // replaced or cleared the clip it is walking.
    int generation = 0;
};

KeyframePlayer::KeyframePlayer()
{
    // All the tracks exist from here on, so a checked index can be used without looking for null.
    for (int i = 0; i < kTrackCount; ++i) m_tracks.push_back(std::make_unique<TrackState>());
}

// Defined here because unique_ptr can only delete Target and TrackState where both are complete
// types.
KeyframePlayer::~KeyframePlayer() = default;

// Tracks and bindings point into the old rig's clips, so they are dropped together with it. The
// new rig is bound by the next call that needs it.
void KeyframePlayer::SetRig(std::shared_ptr<const Rig> rig)
{
    m_rig = std::move(rig);
    for (auto& t : m_tracks) {
        *t = TrackState{};
    }
    m_bindings.clear();
    m_targets.clear();
    m_bones.clear();
    m_bound = false;
}

bool KeyframePlayer::HasClip(std::string_view name) const { return m_rig && m_rig->FindClip(name); }

void KeyframePlayer::Bind()
{
    if (m_bound || !m_rig) return;
    m_bound = true;
    Node& self = GetNode();
    // A bone's parent has to come before it in the rig, because its node is looked up in m_bones
    // while that list is still being filled.
    for (auto& setup : m_rig->Bones()) {
        Bone bone;
        bone.name = setup.name;
        bone.parent = setup.parent;
        bone.setupPosition = setup.position;
        bone.setupRotation = setup.rotation;
        bone.setupScale = setup.scale;
        Node* node = self.FindDeep(setup.name);
        if (!node) {
            // A bone that the layout did not place: a point at its parent's pivot.
            Node* parent = setup.parent >= 0 ? m_bones[static_cast<size_t>(setup.parent)].node.Get() : &self;
            if (!parent) parent = &self;
            node = parent->CreateChild(setup.name);
            // With both anchors on the parent's pivot, the bone's anchored position is an offset
            // from that pivot.
            node->EditRect().anchorMin = node->EditRect().anchorMax = parent->Rect().pivot;
            node->EditRect().sizeDelta = {0, 0};
        }
        bone.node = node;
        m_bones.push_back(std::move(bone));
    }
    // Every clip at once, so that the rest state is taken before any of them moves a node.
    for (auto& [name, clip] : m_rig->Clips()) BindingsOf(clip);
}

// Looks up or builds the bindings of a clip, known by its address. Bind goes through the rig's
// clips up front, so during play this finds them ready.
const std::vector<KeyframePlayer::Binding>& KeyframePlayer::BindingsOf(const AnimationClip& clip)
{
    for (auto& [c, bindings] : m_bindings)
        if (c == &clip) return bindings;
    Node& self = GetNode();
    std::vector<Binding> bindings;
    for (auto& track : clip.tracks) {
        // An empty path means the player's own node. A path that is not found is searched for at
        // any depth, but only if it is a bare name without a slash.
        Node* node = track.path.empty() ? &self : self.Find(track.path);
        if (!node && track.path.find('/') == std::string::npos) node = self.FindDeep(track.path);
        Binding b;
        if (!node) {
            Log::Warn("{}: clip \"{}\" animates \"{}\", which is not below \"{}\"", m_rig->Origin(), clip.name,
                      track.path, self.Path());
            // The empty binding keeps the indices in step with the clip's tracks.
            bindings.push_back(b);
            continue;
        }
        // A node has one Target however many tracks and clips move it, so they share one rest
        // state and one set of loaded sprites.
        for (auto& t : m_targets)
            if (t->node.Get() == node) b.target = t.get();
        if (!b.target) {
            auto t = std::make_unique<Target>();
            t->node = node;
            for (size_t i = 0; i < m_bones.size(); ++i)
                if (m_bones[i].node.Get() == node) t->bone = static_cast<int>(i);
            const RectTransform& r = node->Rect();
            t->position = r.anchoredPosition;
            t->scale = r.scale;
            t->rotation = r.rotation;
            t->active = node->ActiveSelf();
            // A CanvasGroup goes before a Graphic here. ApplyPose and SetToSetupPose make the same
            // choice and must keep doing so, or the alpha would be restored to another component
            // than it was read from.
            if (auto* group = node->GetComponent<CanvasGroup>())
                t->alpha = group->Alpha();
            else if (auto* g = node->GetComponent<Graphic>())
                t->alpha = g->Alpha();
            if (auto* g = node->GetComponent<Graphic>()) t->color = g->Color();
            b.target = t.get();
            m_targets.push_back(std::move(t));
        }
        // Outside the branch above because the node may already be known from a track that
        // switches no sprite.
        if (!track.sprite.Empty() && !b.target->sprite)
            if (auto* image = node->GetComponent<Image>()) b.target->sprite = image->GetSprite();
        bindings.push_back(b);
    }
    m_bindings.emplace_back(&clip, std::move(bindings));
    return m_bindings.back().second;
}

// `what` is the public method's name, for the error text.
KeyframePlayer::TrackState& KeyframePlayer::CheckedTrack(int track, const char* what)
{
    if (track < 0 || track >= kTrackCount)
        Throw(ErrorKind::Argument, std::string("KeyframePlayer::") + what,
              fmt::format("track {} is not one of 0 to {}", track, kTrackCount - 1));
    return *m_tracks[static_cast<size_t>(track)];
}

// Puts a clip on a track without applying its pose; that waits for the next ApplyPose.
void KeyframePlayer::Start(int track, const AnimationClip& clip, bool loop, float time)
{
    TrackState& s = CheckedTrack(track, "Play");
    s.clip = &clip;
    // A clip without length never loops: AdvanceTrack divides by the length and ApplyPose takes a
    // remainder by it.
    s.loop = loop && clip.length > 0;
    s.time = std::max(time, 0.0f);
    s.fresh = true;
    s.ended = false;
    ++s.generation;
}

// `normalizedTime` is a share of the clip's length: 0.5 starts a clip of 2 seconds at 1 second.
// The track and the name are both checked before anything changes, so a call that throws leaves
// the running clip alone.
void KeyframePlayer::Play(std::string_view name, int track, float normalizedTime)
{
    CheckedTrack(track, "Play");
    const AnimationClip* clip = m_rig ? m_rig->FindClip(name) : nullptr;
    if (!clip)
        Throw(ErrorKind::Argument, "KeyframePlayer::Play",
              fmt::format("{} has no clip \"{}\"", m_rig ? m_rig->Origin() : "a player without a rig", name));
    Bind();
    Start(track, *clip, clip->loop, normalizedTime * clip->length);
}

void KeyframePlayer::SetAnimation(int track, std::string_view name, bool loop)
{
    Play(name, track, 0);
    auto& s = *m_tracks[static_cast<size_t>(track)];
    // Overrides the clip's own loop setting that Play has just applied, with the same guard for a
    // clip without length.
    s.loop = loop && s.clip->length > 0;
}

void KeyframePlayer::ClearTrack(int track)
{
    TrackState& s = CheckedTrack(track, "ClearTrack");
    // The count survives the reset. Starting again from 0, it could match the number an event walk
    // remembered, and that walk would go on with a cleared track.
    int generation = s.generation + 1;
    s = TrackState{};
    s.generation = generation;
}

void KeyframePlayer::ClearTracks()
{
    for (int i = 0; i < kTrackCount; ++i) ClearTrack(i);
}

// Counts whole loops too: 2.5 is the middle of the third pass. A clip without length reads as
// finished, and a track out of range gives 0 where Play would throw.
float KeyframePlayer::NormalizedTime(int track) const
{
    if (track < 0 || track >= kTrackCount) return 0;
    auto& s = *m_tracks[static_cast<size_t>(track)];
    if (!s.clip) return 0;
    return s.clip->length > 0 ? s.time / s.clip->length : 1.0f;
}

std::string KeyframePlayer::CurrentClip(int track) const
{
    if (track < 0 || track >= kTrackCount) return {};
    auto& s = *m_tracks[static_cast<size_t>(track)];
    return s.clip ? s.clip->name : std::string();
}

bool KeyframePlayer::IsPlaying(int track) const
{
    if (track < 0 || track >= kTrackCount) return false;
    auto& s = *m_tracks[static_cast<size_t>(track)];
    return s.clip && !s.ended;
}

// Binds on demand, so it works before OnCreate. The pointer is good until SetRig, which empties
// the list.
Bone* KeyframePlayer::FindBone(std::string_view name)
{
    Bind();
    for (auto& b : m_bones)
        if (b.name == name) return &b;
    return nullptr;
}

std::vector<Bone>& KeyframePlayer::Bones()
{
    Bind();
    return m_bones;
}

void KeyframePlayer::OnCreate() { Bind(); }

// Restarts the default clip on track 0 at each enabling and poses the nodes at once, without
// waiting for the first update. A missing clip is only logged here, while Play throws.
void KeyframePlayer::OnEnable()
{
    if (m_defaultClip.empty() || !m_rig) return;
    if (const AnimationClip* clip = m_rig->FindClip(m_defaultClip)) {
        Bind();
        Start(0, *clip, clip->loop, 0);
        ApplyPose();
    } else {
        Log::Warn("{}: no clip \"{}\" to play on {}", m_rig->Origin(), m_defaultClip, GetNode().Path());
    }
}

// Frames are asked for only while some track is still running; an ended clip has nothing left to
// change.
double KeyframePlayer::NextUpdate() const
{
    if (!m_rig) return Time::kNever;
    for (auto& track : m_tracks)
        if (track->clip && !track->ended) return Time::kEveryFrame;
    return Time::kNever;
}

void KeyframePlayer::OnUpdate(float dt)
{
    if (!m_rig) return;
    Bind();
    // A negative speed counts as 0, so playback can stand still but not run backwards.
    float step = (m_realTime ? Time::RealDelta() : dt) * std::max(m_speed, 0.0f);
    // False means that a handler freed this component, so no member may be touched any more.
    if (!Advance(step)) return;
    ApplyPose();
}

// Shows the pose at the current times without moving them and without firing events.
void KeyframePlayer::Evaluate()
{
    Bind();
    ApplyPose();
}

bool KeyframePlayer::Advance(float dt)
{
    // Still true, so that OnUpdate applies the pose at speed 0. Events at the start time stay due
    // until a real step.
    if (dt <= 0) return true;
    // A clip started by a handler during this walk takes its first step next frame.
    std::array<int, kTrackCount> generations{};
    for (int i = 0; i < kTrackCount; ++i)
        generations[static_cast<size_t>(i)] = m_tracks[static_cast<size_t>(i)]->generation;
    for (int i = 0; i < kTrackCount; ++i) {
        if (m_tracks[static_cast<size_t>(i)]->generation != generations[static_cast<size_t>(i)]) continue;
        if (!AdvanceTrack(i, dt)) return false;
    }
    return true;
}

// Moves one track on and fires what it passes. The result is false only if the component was
// freed; a walk cut short for another reason still gives true, and the other tracks go on.
bool KeyframePlayer::AdvanceTrack(int track, float dt)
{
    auto life = Life();  // this component may be freed by a handler: check before touching it
    TrackState* s = m_tracks[static_cast<size_t>(track)].get();
    if (!s->clip || s->ended) return true;
    const AnimationClip& clip = *s->clip;
    const int generation = s->generation;
    // A handler may destroy, disable or deactivate the player, or start another clip on this track.
    const bool wasActive = ActiveAndEnabled();
    // `alive` is tested first because the other checks read members. A player that was inactive
    // from the beginning is not stopped for being so.
    auto stillOurs = [&] { return life->alive && (ActiveAndEnabled() || !wasActive) && s->generation == generation; };
    float from = s->time;
    float to = from + dt;
    bool inclusive = s->fresh;
    // Cleared before any event fires, so that a handler restarting this track can set it again for
    // its own clip.
    s->fresh = false;

    // Fires the events of one pass whose times lie in (a, b], or [a, b].
    auto firePass = [&](float a, float b, bool includeA) {
        for (auto& e : clip.events) {
            // Relies on the clip's events being in time order.
            if (e.time > b) break;
            if (e.time < a || (e.time == a && !includeA)) continue;
            if (!Fire(track, clip, e) || !stillOurs()) return false;
        }
        return true;
    };

    if (!s->loop) {
        // Stored ahead of the events, so handlers that ask for the time see where this step ends.
        s->time = to;
        if (!firePass(from, std::min(to, clip.length), inclusive)) return life->alive;
        if (to >= clip.length) {
            // Set before the completion is announced: a handler then finds the track stopped, and
            // a clip it starts here is not marked as ended afterwards.
            s->ended = true;
            Completed(track, clip.name);
        }
        return life->alive;
    }

    float length = clip.length;
    // One walk per pass touched. With length 1, a step from 0.75 to 2.25 covers (0.75, 1], [0, 1]
    // and [0, 0.25], and completes twice.
    auto firstPass = static_cast<int64_t>(std::floor(from / length));
    auto lastPass = static_cast<int64_t>(std::floor(to / length));
    if (lastPass - firstPass > kMaxPassesPerStep) firstPass = lastPass - kMaxPassesPerStep;
    s->time = to;
    for (int64_t pass = firstPass; pass <= lastPass; ++pass) {
        float start = static_cast<float>(pass) * length;
        float a = std::max(from, start) - start;
        float b = std::min(to, start + length) - start;
        // A later pass includes its own start. A step landing exactly on a loop's end thus fires
        // the events at 0 right away, and the next step, whose range is open there, does not
        // repeat them.
        bool includeA = pass == firstPass ? inclusive : true;
        if (!firePass(a, b, includeA)) return life->alive;
        if (to >= start + length) {
            Completed(track, clip.name);
            if (!stillOurs()) return life->alive;
        }
    }
    return true;
}

// Tells the Events listeners first, then the receiving components of this node. False means that
// one of them freed the player.
bool KeyframePlayer::Fire(int track, const AnimationClip& clip, const ClipEventKey& key)
{
    auto life = Life();
    ClipEvent e{key.name, key.text, key.number, key.time, clip.name, track};
    Events(e);
    if (!life->alive) return false;
    // Components of this node that listen, as they were when the event fired.
    std::vector<Ref<Component>> receivers;
    // Collected before any is called, as a receiver may add or remove components and upset a walk
    // over the live list.
    for (auto& c : GetNode().Components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.Get();
        // Asked right before the call, since an earlier receiver may have destroyed or disabled
        // this one.
        if (!c || !c->ActiveAndEnabled()) continue;
        try {
            dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(e);
        } catch (const std::exception& ex) {
            // One receiver's exception is logged and the rest still get the event.
            Log::Exception(ex, "AnimationEvent." + e.name);
        }
        if (!life->alive) return false;
    }
    return true;
}

// Keys of bones are gathered over all tracks and written once at the end, on top of the setup
// pose; other nodes are written directly. Writes sit behind a comparison, so a pose that has not
// changed leaves the nodes alone.
void KeyframePlayer::ApplyPose()
{
    struct Keyed {
        bool hasPosition = false, hasRotation = false, hasScale = false;
        glm::vec2 position{0};
        float rotation = 0;
        glm::vec2 scale{1};
    };
    std::vector<Keyed> bones(m_bones.size());
    for (auto& trackState : m_tracks) {
        const TrackState& s = *trackState;
        if (!s.clip) continue;
        const AnimationClip& clip = *s.clip;
        // At 2.5 seconds a looping clip of 1 second is sampled at 0.5; one that does not loop
        // stays at its last moment.
        float t = s.loop ? std::fmod(s.time, clip.length) : std::min(s.time, clip.length);
        // A finished clip skips the rounding, so its end is shown exactly: at length 0.95 and rate
        // 10 it would otherwise rest at 0.9.
        if (clip.rate > 0 && (s.loop || s.time < clip.length)) t = StepStart(t, clip.rate);
        const auto& bindings = BindingsOf(clip);
        for (size_t i = 0; i < clip.tracks.size(); ++i) {
            Target* target = bindings[i].target;
            Node* node = target ? target->node.Get() : nullptr;
            if (!node) continue;
            const ClipTrack& tr = clip.tracks[i];
            if (target->bone >= 0) {
                Keyed& k = bones[static_cast<size_t>(target->bone)];
                if (!tr.position.Empty()) k.hasPosition = true, k.position = tr.position.Sample(t);
                if (!tr.rotation.Empty()) k.hasRotation = true, k.rotation = tr.rotation.Sample(t);
                if (!tr.scale.Empty()) k.hasScale = true, k.scale = tr.scale.Sample(t);
            } else {
                const RectTransform& r = node->Rect();
                if (!tr.position.Empty() && r.anchoredPosition != tr.position.Sample(t))
                    node->EditRect().anchoredPosition = tr.position.Sample(t);
                if (!tr.rotation.Empty() && r.rotation != tr.rotation.Sample(t))
                    node->EditRect().rotation = tr.rotation.Sample(t);
                if (!tr.scale.Empty() && r.scale != tr.scale.Sample(t)) node->EditRect().scale = tr.scale.Sample(t);
            }
            if (!tr.color.Empty())
                if (auto* g = node->GetComponent<Graphic>(); g && g->Color() != tr.color.Sample(t))
                    g->SetColor(tr.color.Sample(t));
            // After the colour, so that the alpha is set last where a clip keys both on a Graphic.
            if (!tr.alpha.Empty()) {
                float a = tr.alpha.Sample(t);
                if (auto* group = node->GetComponent<CanvasGroup>()) {
                    if (group->Alpha() != a) group->SetAlpha(a);
                } else if (auto* g = node->GetComponent<Graphic>(); g && g->Alpha() != a) {
                    g->SetAlpha(a);
                }
            }
            if (!tr.active.Empty() && node->ActiveSelf() != tr.active.Sample(t)) node->SetActive(tr.active.Sample(t));
            if (!tr.sprite.Empty()) {
                auto* image = node->GetComponent<Image>();
                const std::string& name = tr.sprite.Sample(t);
                // Compared by name, so a sprite that is already showing is neither looked up nor
                // set again.
                if (image && (!image->GetSprite() || image->GetSprite()->name != name)) {
                    auto it = target->sprites.find(name);
                    if (it == target->sprites.end()) {
                        std::shared_ptr<Sprite> sprite;
                        try {
                            sprite = Sprite::Load(name);
                        } catch (const std::exception& e) {
                            Log::Exception(e, "KeyframePlayer." + clip.name);
                        }
                        it = target->sprites.emplace(name, std::move(sprite)).first;
                    }
                    // If the sprite failed to load, the image keeps the one it has.
                    if (it->second) image->SetSprite(it->second);
                }
            }
        }
    }
    for (size_t i = 0; i < m_bones.size(); ++i) {
        Node* node = m_bones[i].node.Get();
        if (!node) continue;
        const Bone& b = m_bones[i];
        const Keyed& k = bones[i];
        // Keyed positions and rotations add to the setup, and scales multiply: setup scale 2 with
        // key 0.5 gives 1. A bone that no track keys falls back to its setup pose here.
        glm::vec2 position = (b.setupPosition + (k.hasPosition ? k.position : glm::vec2(0))) * kBoneUnit;
        float rotation = b.setupRotation + (k.hasRotation ? k.rotation : 0.0f);
        glm::vec2 scale = b.setupScale * (k.hasScale ? k.scale : glm::vec2(1));
        const RectTransform& r = node->Rect();
        if (r.anchoredPosition != position) node->EditRect().anchoredPosition = position;
        if (r.rotation != rotation) node->EditRect().rotation = rotation;
        if (r.scale != scale) node->EditRect().scale = scale;
    }
}

// Puts bones back to the rig's setup and other nodes to what Bind recorded. The tracks are left as
// they are, so the next ApplyPose moves the nodes again.
void KeyframePlayer::SetToSetupPose()
{
    Bind();
    for (auto& t : m_targets) {
        Node* node = t->node.Get();
        if (!node || t->bone >= 0) continue;
        node->EditRect().anchoredPosition = t->position;
        node->EditRect().scale = t->scale;
        node->EditRect().rotation = t->rotation;
        node->SetActive(t->active);
        if (auto* g = node->GetComponent<Graphic>()) g->SetColor(t->color);
        if (auto* group = node->GetComponent<CanvasGroup>())
            group->SetAlpha(t->alpha);
        else if (auto* g = node->GetComponent<Graphic>())
            g->SetAlpha(t->alpha);
        // Null when no clip switches this node's sprite, and then the current one stays.
        if (auto* image = node->GetComponent<Image>(); image && t->sprite) image->SetSprite(t->sprite);
    }
    for (auto& b : m_bones) {
        Node* node = b.node.Get();
        if (!node) continue;
        node->EditRect().anchoredPosition = b.setupPosition * kBoneUnit;
        node->EditRect().rotation = b.setupRotation;
        node->EditRect().scale = b.setupScale;
    }
}

// False tells the caller that the name is not one of this component's own.
bool KeyframePlayer::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "rig") {
        SetRig(Rig::Load(value));
    } else if (name == "clip") {
        SetDefaultClip(value);
    } else if (name == "speed") {
        SetSpeed(ParseFloat(value));
    } else if (name == "realTime") {
        SetRealTime(ParseBool(value));
    } else {
        return false;
    }
    return true;
}

// Shares the rig and copies the settings, but not what is playing. The copy binds later, to the
// nodes under its own node.
void KeyframePlayer::CopyFrom(const Component& other)
{
    auto& o = dynamic_cast<const KeyframePlayer&>(other);
    SetRig(o.m_rig);
    m_defaultClip = o.m_defaultClip;
    m_speed = o.m_speed;
    m_realTime = o.m_realTime;
}

namespace {
// Adds up the rotations from the node to the root; null gives 0, which covers a node without a
// parent.
float WorldRotation(const Node* node)
{
    float r = 0;
    for (; node; node = node->Parent()) r += node->Rect().rotation;
    return r;
}
}  // namespace

// Follows at once, so the node does not wait for the next late update to reach the bone.
void BoneFollower::SetBone(KeyframePlayer& player, std::string bone)
{
    m_player = &player;
    m_bone = std::move(bone);
    Follow();
}

void BoneFollower::Follow()
{
    if (m_bone.empty()) return;
    if (!m_player) m_player = GetNode().GetComponentInParent<KeyframePlayer>();
    if (!m_player) return;
    Bone* bone = m_player->FindBone(m_bone);
    Node* target = bone ? bone->node.Get() : nullptr;
    if (!target) return;
    Node& self = GetNode();
    glm::vec2 world = target->WorldPosition();
    // The tolerance keeps rounding in the world positions from moving the node on every frame.
    if (glm::any(glm::greaterThan(glm::abs(self.WorldPosition() - world), glm::vec2(1e-4f))))
        self.SetWorldPosition(world);
    const Node* parent = self.Parent();
    if (m_followRotation) {
        // Turns the bone's world rotation into a local one: a bone at 50 under a parent at 20
        // gives 30.
        float rotation = WorldRotation(target) - WorldRotation(parent);
        if (self.Rect().rotation != rotation) self.EditRect().rotation = rotation;
    }
    if (m_followScale) {
        glm::vec2 parentScale = parent ? parent->WorldScale() : glm::vec2(1);
        // The same for the scale: 3 in the world under a parent of 2 gives 1.5. The floor avoids
        // dividing by a parent scaled to zero.
        glm::vec2 scale = target->WorldScale() / glm::max(parentScale, glm::vec2(1e-6f));
        if (self.Rect().scale != scale) self.EditRect().scale = scale;
    }
}

// In the late update, after the players have posed their bones for this frame.
void BoneFollower::OnLateUpdate(float) { Follow(); }

bool BoneFollower::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "bone") {
        // Only the name is stored; the bone is looked up at the next Follow.
        m_bone = value;
    } else if (name == "followRotation") {
        m_followRotation = ParseBool(value);
    } else if (name == "followScale") {
        m_followScale = ParseBool(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace tess

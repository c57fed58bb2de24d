/*
 * Turns the JSON of a rig into clips, events and bones, and works out a channel's value at a given
 * time. Rig::Parse sends one Reader through the bones first, then the clips with their tracks,
 * keys and events; the reader remembers the clip and track it is in, so an error raised deep
 * inside can name the place. The ordering it enforces, keys by time and parents before children,
 * is what the Sample methods and the parent indices rest on. Rig::Load takes another way and asks
 * the loader that SetLoader must have stored beforehand.
 */
#include "engine/anim/Rig.h"

#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/scene/Attributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace {

Rig::Loader& TheLoader()
{
    static Rig::Loader loader;
    return loader;
}

// Reads one rig, keeping where it is for the messages.
class Reader {
public:
    explicit Reader(std::string origin) : m_origin(std::move(origin)) {}

    // The prefix comes from whatever context is set: inside clip "open" and track "Lid" both names
    // follow the origin. Clip and Track clear their names on the way out, or later errors would be
    // blamed on the wrong place.
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::string where = m_origin;
        if (!m_clip.empty()) where += fmt::format(": clip \"{}\"", m_clip);
        if (!m_track.empty()) where += fmt::format(", track \"{}\"", m_track);
        Throw(ErrorKind::Format, m_origin, where + ": " + what);
    }

    // The range is tested on the double, before AsFloat narrows it, and as a negated <=, so a NaN
    // is refused too.
    float Number(const Json& j, const char* what) const
    {
        if (!j.IsNumber()) Fail(fmt::format("{} must be a number", what));
        // Past a float's range it would turn to infinity, and a pose or a step from it to nothing.
        if (double v = j.AsDouble(); !(std::abs(v) <= std::numeric_limits<float>::max()))
            Fail(fmt::format("{} is too large", what));
        return j.AsFloat();
    }

    glm::vec2 Vec2(const Json& j, const char* what) const
    {
        if (j.IsNumber()) return glm::vec2(Number(j, what));
        if (!j.IsArray() || j.Size() != 2) Fail(fmt::format("{} must be [x, y]", what));
        return {Number(j[0], what), Number(j[1], what)};
    }

    glm::vec4 Color(const Json& j) const
    {
        if (j.IsString()) {
            // ParseColor is given only the string, so its error is caught and raised again through
            // Fail, which adds the clip and track.
            try {
                return ParseColor(j.AsString());
            } catch (const Error& e) {
                Fail(e.Message());
            }
        }
        if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
            // Starts as opaque white, so three parts leave alpha at 1: [1, 0, 0] gives (1, 0, 0,
            // 1).
            glm::vec4 c{1, 1, 1, 1};
            for (size_t i = 0; i < j.Size(); ++i) c[static_cast<int>(i)] = Number(j[i], "a colour part");
            return c;
        }
        Fail("a colour must be \"#RRGGBB[AA]\" or [r, g, b, a]");
    }

    // The [time, value, "Ease"?] keys of one channel, in time order.
    template <class T, class F> void Keys(const Json& j, const char* channel, std::vector<T>& out, F&& value) const
    {
        // Refusing an empty array means that a channel present in the file has a first and a last
        // key to read.
        if (!j.IsArray() || j.Empty()) Fail(fmt::format("\"{}\" must be a non-empty array of keys", channel));
        for (size_t i = 0; i < j.Size(); ++i) {
            const Json& k = j[i];
            if (!k.IsArray() || k.Size() < 2 || k.Size() > 3)
                Fail(fmt::format("\"{}\" key {} must be [time, value] or [time, value, \"Ease\"]", channel, i));
            T key;
            key.time = Number(k[0], "a key's time");
            value(k[1], key);
            if (k.Size() == 3) {
                // Decided at compile time by the key type: KeyChannel keys have an ease member and
                // StepChannel keys do not, so for those a third element is an error instead of
                // being dropped.
                if constexpr (requires { key.ease; }) {
                    if (!k[2].IsString()) Fail(fmt::format("\"{}\" key {}: the easing must be a name", channel, i));
                    try {
                        key.ease = ParseEase(k[2].AsString());
                    } catch (const Error& e) {
                        Fail(e.Message());
                    }
                } else {
                    Fail(fmt::format("\"{}\" switches at its keys and takes no easing", channel));
                }
            }
            // Sample's binary search needs keys sorted by time. Equal times pass and make a jump:
            // with keys at 0, 1, 1 and 2, sampling at 1 lands on the second key at 1.
            if (!out.empty() && key.time < out.back().time)
                Fail(fmt::format("\"{}\" key {} comes before the one ahead of it", channel, i));
            out.push_back(std::move(key));
        }
    }

    ClipTrack Track(const std::string& path, const Json& j)
    {
        // Fail leaves out an empty track name, so the player's own node is called (self) in
        // messages; the track itself keeps the empty path.
        m_track = path.empty() ? "(self)" : path;
        if (!j.IsObject()) Fail("a track must be an object of channels");
        ClipTrack t;
        t.path = path;
        j.ForEachMember([&](const std::string& channel, const Json& keys) {
            if (channel == "position") {
                Keys(keys, "position", t.position.keys,
                     [&](const Json& v, auto& k) { k.value = Vec2(v, "a position"); });
            } else if (channel == "scale") {
                Keys(keys, "scale", t.scale.keys, [&](const Json& v, auto& k) { k.value = Vec2(v, "a scale"); });
            } else if (channel == "rotation") {
                Keys(keys, "rotation", t.rotation.keys,
                     [&](const Json& v, auto& k) { k.value = Number(v, "a rotation"); });
            } else if (channel == "alpha") {
                Keys(keys, "alpha", t.alpha.keys, [&](const Json& v, auto& k) { k.value = Number(v, "an alpha"); });
            } else if (channel == "color") {
                Keys(keys, "color", t.color.keys, [&](const Json& v, auto& k) { k.value = Color(v); });
            } else if (channel == "active") {
                Keys(keys, "active", t.active.keys, [&](const Json& v, auto& k) {
                    if (!v.IsBool()) Fail("\"active\" keys must be true or false");
                    k.value = v.AsBool();
                });
            } else if (channel == "sprite") {
                Keys(keys, "sprite", t.sprite.keys, [&](const Json& v, auto& k) {
                    if (!v.IsString()) Fail("\"sprite\" keys must be sprite names");
                    k.value = v.AsString();
                });
            } else {
                Fail(fmt::format("unknown channel \"{}\" (position, scale, rotation, alpha, color, active, sprite)",
                                 channel));
            }
        });
        m_track.clear();
        return t;
    }

    ClipEventKey Event(const Json& j)
    {
        ClipEventKey e;
        if (j.IsArray() && j.Size() == 2 && j[1].IsString()) {
            e.time = Number(j[0], "an event's time");
            e.name = j[1].AsString();
        } else if (j.IsObject() && j["name"].IsString()) {
            e.time = Number(j["time"], "an event's time");
            e.name = j["name"].AsString();
            e.text = j.GetString("text");
            e.number = j.GetFloat("number");
        } else {
            Fail("an event must be [time, \"name\"] or {\"time\", \"name\", \"text\", \"number\"}");
        }
        if (e.name.empty()) Fail("an event needs a name");
        return e;
    }

    AnimationClip Clip(const std::string& name, const Json& j)
    {
        m_clip = name;
        if (!j.IsObject()) Fail("a clip must be an object");
        AnimationClip clip;
        clip.name = name;
        clip.loop = j.GetBool("loop");
        float last = 0;
        // Keys are in time order, so the last one is the channel's latest. With a last key at 0.4
        // and an event at 0.9, the default length becomes 0.9.
        auto note = [&last](const auto& channel) {
            if (!channel.Empty()) last = std::max(last, channel.keys.back().time);
        };
        if (const Json* tracks = j.Find("tracks")) {
            if (!tracks->IsObject()) Fail("\"tracks\" must be an object of node paths");
            tracks->ForEachMember([&](const std::string& path, const Json& t) {
                clip.tracks.push_back(Track(path, t));
                auto& tr = clip.tracks.back();
                note(tr.position), note(tr.scale), note(tr.rotation), note(tr.alpha), note(tr.color);
                note(tr.active), note(tr.sprite);
            });
        }
        if (const Json* events = j.Find("events")) {
            if (!events->IsArray()) Fail("\"events\" must be an array");
            events->ForEach([&](const Json& e) {
                ClipEventKey key = Event(e);
                last = std::max(last, key.time);
                // In time order; events at one time keep the order they were written in.
                auto at = std::upper_bound(clip.events.begin(), clip.events.end(), key.time,
                                           [](float t, const ClipEventKey& k) { return t < k.time; });
                clip.events.insert(at, std::move(key));
            });
        }
        // A written length wins even when it is shorter than the keys; only the events are held to
        // it. The fallback starts from 0, so it cannot be negative.
        clip.length = j.Contains("length") ? Number(j["length"], "\"length\"") : last;
        if (clip.length < 0) Fail("\"length\" must not be negative");
        if (!clip.events.empty() && clip.events.back().time > clip.length)
            Fail(fmt::format("event \"{}\" lies after the clip's end", clip.events.back().name));
        // A clip played once may have no length and just show one pose, but a loop would have no
        // time to wrap round in.
        if (clip.loop && clip.length <= 0) Fail("a looping clip needs a length above 0");
        if (j.Contains("rate")) {
            clip.rate = Number(j["rate"], "\"rate\"");
            if (!(clip.rate > 0)) Fail("\"rate\" must be above 0");
        }
        m_clip.clear();
        return clip;
    }

    // Looks the parent up only among the bones already read, so its index is smaller than the
    // bone's own. That rules out cycles and lets transforms be worked out parent first in one pass
    // over the list. With root listed first and zong naming it as parent, zong gets index 0.
    BoneSetup Bone(const Json& j, const std::vector<BoneSetup>& before)
    {
        if (!j.IsObject() || !j["name"].IsString() || j["name"].AsString().empty())
            Fail("a bone must be an object with a name");
        BoneSetup b;
        b.name = j["name"].AsString();
        for (auto& o : before)
            if (o.name == b.name) Fail(fmt::format("bone \"{}\" is named twice", b.name));
        // A missing or null parent leaves the index at -1, a root. A parent that is not a string
        // matches no bone and fails.
        if (const Json* parent = j.Find("parent"); parent && !parent->IsNull()) {
            auto it = std::find_if(before.begin(), before.end(), [&](const BoneSetup& o) {
                return parent->IsString() && o.name == parent->AsString();
            });
            if (it == before.end())
                Fail(fmt::format("bone \"{}\": its parent must be a bone listed before it", b.name));
            b.parent = static_cast<int>(it - before.begin());
        }
        b.position = {j.GetFloat("x"), j.GetFloat("y")};
        b.rotation = j.GetFloat("rotation");
        if (const Json* s = j.Find("scale")) b.scale = Vec2(*s, "a bone's scale");
        return b;
    }

private:
    std::string m_origin;
    std::string m_clip;
    std::string m_track;
};

}  // namespace

// Finds the keys on either side of the time and blends them with the earlier key's ease. Linear
// keys of 0 at time 0 and 80 at 0.4 give t = 0.25 at time 0.1, so the value is 20. With no keys it
// returns zero, which is not neutral for a scale or alpha, so check Empty() first.
template <class T> T KeyChannel<T>::Sample(float time) const
{
    if (keys.empty()) return T{};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave a time strictly between the first and last keys, so the search
    // result has a key before it and is not the end.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    float span = b.time - a.time;
    float t = span > 0 ? EaseValue(a.ease, (time - a.time) / span) : 1.0f;
    return a.value + (b.value - a.value) * t;
}

// Needs at least one key, because it returns a reference into the list; check Empty() first and do
// not keep the reference past a change to the keys.
template <class T> const T& StepChannel<T>::Sample(float time) const
{
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return next == keys.begin() ? keys.front().value : (next - 1)->value;
}

// The header only declares the Sample methods, so a channel of a new value type needs its own line
// here or its users will not link.
template struct KeyChannel<float>;
template struct KeyChannel<glm::vec2>;
template struct KeyChannel<glm::vec4>;
template struct StepChannel<bool>;
template struct StepChannel<std::string>;

std::shared_ptr<const Rig> Rig::Parse(const Json& json, std::string origin)
{
    Reader reader(origin);
    if (!json.IsObject()) reader.Fail("a rig must be an object with \"clips\" and optional \"bones\"");
    auto rig = std::make_shared<Rig>();
    rig->m_origin = origin;
    json.ForEachMember([&](const std::string& key, const Json&) {
        if (key != "bones" && key != "clips") reader.Fail(fmt::format("unknown member \"{}\"", key));
    });
    if (const Json* bones = json.Find("bones")) {
        if (!bones->IsArray()) reader.Fail("\"bones\" must be an array");
        // Bone only reads the list and returns its result by value before push_back can move the
        // list's storage.
        bones->ForEach([&](const Json& b) { rig->m_bones.push_back(reader.Bone(b, rig->m_bones)); });
    }
    if (const Json* clips = json.Find("clips")) {
        if (!clips->IsObject()) reader.Fail("\"clips\" must be an object of clips by name");
        clips->ForEachMember(
            [&](const std::string& name, const Json& c) { rig->m_clips.emplace(name, reader.Clip(name, c)); });
    }
    return rig;
}

std::shared_ptr<const Rig> Rig::Parse(std::string_view text, std::string origin)
{
    return Parse(Json::Parse(text, origin), std::move(origin));
}

void Rig::SetLoader(Loader loader) { TheLoader() = std::move(loader); }

std::shared_ptr<const Rig> Rig::Load(const std::string& name)
{
    std::shared_ptr<const Rig> rig;
    // Calling an empty std::function would throw bad_function_call, so it is tested first; having
    // no loader and getting a null rig then end in the same error. Nothing is cached here.
    if (TheLoader()) rig = TheLoader()(name);
    if (!rig) Throw(ErrorKind::FileNotFound, "Rig::Load", fmt::format("no rig named \"{}\"", name));
    return rig;
}

// The map's std::less<> allows a lookup by string_view without building a string. The pointer
// belongs to the rig, so hold the rig's shared_ptr while using it.
const AnimationClip* Rig::FindClip(std::string_view name) const
{
    auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : &it->second;
}

}  // namespace tess

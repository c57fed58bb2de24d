// Authored animation: clips of keyed channels and named events, and optionally the bones of a
// skeleton with their set-up pose. One JSON file a rig:
//
//   {
//     "bones": [ {"name": "root"},
//                {"name": "zong", "parent": "root", "x": 0, "y": 1.5, "rotation": 0, "scale": [1, 1]} ],
//     "clips": {
//       "open": {
//         "length": 1.2,                 // seconds; default: the last key or event
//         "loop": false,
//         "rate": 30,                    // poses shown a second; default: one every frame
//         "tracks": {
//           "Lid":  { "position": [[0, [0, 0]], [0.4, [0, 80], "OutBack"]],
//                     "rotation": [[0, 0], [0.4, 15]],  "scale": [[0, 0.8], [0.4, [1, 1.1]]] },
//           "Glow": { "alpha": [[0, 0], [0.3, 1]],  "color": [[0, "#FFDEA5"]],
//                     "active": [[0, true], [1.1, false]],  "sprite": [[0, "glow1"], [0.1, "glow2"]] },
//           "zong": { "position": [[0, [0, 0]], [1, [0.2, 0]]] }
//         },
//         "events": [ [0.9, "number_change"], {"time": 1.2, "name": "ScaleNumber5", "text": "", "number": 0} ]
//       }
//     }
//   }
//
// A track names a node below the player by path ("a/b"), or by a bare name found at any depth;
// "" is the player's own node. A key is [time, value] or [time, value, "Ease"], the easing shaping
// the way to the next key (linear by default); "active" and "sprite" switch at their keys.
// Tracks of nodes are in canvas units. A track that names a bone is relative to the bone's
// set-up pose, in bone units (1 bone unit = 100 canvas units): positions add, rotations add,
// scales multiply. Alpha goes to the node's canvas group when it has one, else to its graphic.
// A clip with a rate shows the pose of each of its steps (multiples of 1 / rate from its start)
// until the next, and its last at its end; its events still fire at their own times.
#pragma once

#include "engine/anim/Ease.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class Json;

template <class T> struct KeyChannel {
    struct Key {
        float time = 0;
        T value{};
        Ease ease = Ease::Linear;  // towards the next key
    };
    std::vector<Key> keys;

    bool Empty() const { return keys.empty(); }
    // Eased between keys; before the first and after the last it holds their values.
    T Sample(float time) const;
};

// Switches to each key's value at its time.
template <class T> struct StepChannel {
    struct Key {
        float time = 0;
        T value{};
    };
    std::vector<Key> keys;

    bool Empty() const { return keys.empty(); }
    // The value of the last key at or before `time` (the first key's before it).
    const T& Sample(float time) const;
};

struct ClipTrack {
    std::string path;
    KeyChannel<glm::vec2> position;
    KeyChannel<glm::vec2> scale;
    KeyChannel<float> rotation;  // degrees, counter-clockwise
    KeyChannel<float> alpha;
    KeyChannel<glm::vec4> color;
    StepChannel<bool> active;
    StepChannel<std::string> sprite;
};

struct ClipEventKey {
    float time = 0;
    std::string name;
    std::string text;
    float number = 0;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    float rate = 0;  // poses shown a second; 0: the pose at every frame's time
    std::vector<ClipTrack> tracks;
    std::vector<ClipEventKey> events;  // by time
};

struct BoneSetup {
    std::string name;
    int parent = -1;           // index into the rig's bones, before this one
    glm::vec2 position{0, 0};  // bone units
    float rotation = 0;
    glm::vec2 scale{1, 1};
};

class Rig {
public:
    // Throws Error(Format) naming `origin`, the clip and the track on anything malformed.
    static std::shared_ptr<const Rig> Parse(const Json& json, std::string origin);
    static std::shared_ptr<const Rig> Parse(std::string_view text, std::string origin);

    // Rigs by name, through the loader that whoever owns the assets sets (layouts say rig="chest").
    using Loader = std::function<std::shared_ptr<const Rig>(const std::string& name)>;
    static void SetLoader(Loader loader);
    // Throws Error(FileNotFound) when there is no loader or it knows no such rig.
    static std::shared_ptr<const Rig> Load(const std::string& name);

    const std::string& Origin() const { return m_origin; }
    const AnimationClip* FindClip(std::string_view name) const;
    const std::map<std::string, AnimationClip, std::less<>>& Clips() const { return m_clips; }
    const std::vector<BoneSetup>& Bones() const { return m_bones; }

private:
    std::string m_origin;
    std::vector<BoneSetup> m_bones;
    std::map<std::string, AnimationClip, std::less<>> m_clips;
};

}  // namespace tess

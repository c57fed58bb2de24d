// Easing: how a tween's progress (0 to 1 in time) maps to its progress in value. The named
// easings, and authored key curves for everything else.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace tess {

class Json;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The easing of a tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the back easings pull past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

// `t` in 0..1; back and elastic go outside 0..1 on the way. `overshoot` is for the back easings.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);
// "OutQuad", "inOutBack", "linear": case-insensitive. Throws Error(Format) for an unknown name.
Ease ParseEase(std::string_view name);

// A curve through authored keys: (time, value) with optional tangents. Between keys it is a cubic
// Hermite spline; a key without tangents takes the slope towards its neighbour on each side, so a
// curve of bare keys is a polyline. Before the first key and after the last it holds their values.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        bool hasTangents = false;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys);
    // From (0, 0) to (1, 1).
    static Curve Linear();
    // [[t, v], [t, v, inTangent, outTangent], ...] or [{"t":, "v":, "in":, "out":}, ...].
    // Throws Error(Format) naming `origin` on anything else, or on keys out of time order.
    static Curve FromJson(const Json& json, std::string_view origin = "Curve");

    float Evaluate(float time) const;
    bool Empty() const { return m_keys.empty(); }
    const std::vector<Key>& Keys() const { return m_keys; }

private:
    std::vector<Key> m_keys;
};

// An easing as a tween holds it: a named one, or a curve.
struct Easing {
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    std::shared_ptr<const Curve> curve;  // overrides `ease` when set

    float Apply(float t) const { return curve ? curve->Evaluate(t) : EaseValue(ease, t, overshoot); }
};

}  // namespace tess

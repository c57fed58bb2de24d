/*
 * Turns a tween's progress into eased progress, through a named formula or a cubic curve of
 * authored keys. Most formulas are written once as an in-easing, and Out and InOut mirror them
 * into the other forms; bounce is written as an out-easing and mirrored back. ParseEase reaches
 * the same enum from text through one table. A Curve fills in its missing tangents when it is
 * built, so Evaluate only reads and may be called with times in any order.
 */
#include "engine/anim/Ease.h"

#include "engine/core/Error.h"
#include "engine/core/Json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace tess {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kElasticPeriod = 0.3f;

// Four parabolas that meet at 1. Each branch shifts t to the middle of its arc and adds the arc's
// lowest value: at t = 2/d the second arc gives n * (0.5/d)^2 + 0.75 = 0.25 + 0.75 = 1, since n
// equals d squared.
float OutBounce(float t)
{
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InElastic(float t)
{
    // The formula does not start at zero: at t = 0 it gives about -0.0005, so the ends are
    // returned exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // A quarter period of shift puts the sine at its trough when u is 0, and the leading minus
    // turns that into 1 at the end.
    constexpr float s = kElasticPeriod / 4;
    float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / kElasticPeriod);
}

// The in-out form of an in-easing: the first half eases in, the second mirrors it.
template <class F> float InOut(F in, float t) { return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2; }
// Runs the in-easing backwards and upside down: quadratic at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
template <class F> float Out(F in, float t) { return 1 - in(1 - t); }

struct Named {
    const char* name;
    Ease ease;
};
// ParseEase knows only what is listed here; an enum value without a row can be evaluated but not
// named in text.
constexpr std::array kNames{
    Named{"Linear", Ease::Linear},           Named{"InSine", Ease::InSine},
    Named{"OutSine", Ease::OutSine},         Named{"InOutSine", Ease::InOutSine},
    Named{"InQuad", Ease::InQuad},           Named{"OutQuad", Ease::OutQuad},
    Named{"InOutQuad", Ease::InOutQuad},     Named{"InCubic", Ease::InCubic},
    Named{"OutCubic", Ease::OutCubic},       Named{"InOutCubic", Ease::InOutCubic},
    Named{"InQuart", Ease::InQuart},         Named{"OutQuart", Ease::OutQuart},
    Named{"InOutQuart", Ease::InOutQuart},   Named{"InQuint", Ease::InQuint},
    Named{"OutQuint", Ease::OutQuint},       Named{"InOutQuint", Ease::InOutQuint},
    Named{"InExpo", Ease::InExpo},           Named{"OutExpo", Ease::OutExpo},
    Named{"InOutExpo", Ease::InOutExpo},     Named{"InCirc", Ease::InCirc},
    Named{"OutCirc", Ease::OutCirc},         Named{"InOutCirc", Ease::InOutCirc},
    Named{"InBack", Ease::InBack},           Named{"OutBack", Ease::OutBack},
    Named{"InOutBack", Ease::InOutBack},     Named{"InElastic", Ease::InElastic},
    Named{"OutElastic", Ease::OutElastic},   Named{"InOutElastic", Ease::InOutElastic},
    Named{"InBounce", Ease::InBounce},       Named{"OutBounce", Ease::OutBounce},
    Named{"InOutBounce", Ease::InOutBounce},
};

bool SameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter too: std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

float EaseValue(Ease ease, float t, float overshoot)
{
    auto power = [](int n) { return [n](float x) { return std::pow(x, static_cast<float>(n)); }; };
    auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    // Pinned to 0 at the start, where the power alone would still give 2^-10, about 0.001.
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * (x - 1)); };
    // The max keeps an x slightly beyond 1 from putting a negative number under the root, which
    // would give NaN.
    auto circ = [](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); };
    // Below zero until x reaches overshoot / (overshoot + 1), about 0.63 for the default, which
    // makes the pull backwards.
    auto back = [overshoot](float x) { return x * x * ((overshoot + 1) * x - overshoot); };
    auto bounce = [](float x) { return 1 - OutBounce(1 - x); };
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return sine(t);
    case Ease::OutSine: return Out(sine, t);
    case Ease::InOutSine: return InOut(sine, t);
    case Ease::InQuad: return power(2)(t);
    case Ease::OutQuad: return Out(power(2), t);
    case Ease::InOutQuad: return InOut(power(2), t);
    case Ease::InCubic: return power(3)(t);
    case Ease::OutCubic: return Out(power(3), t);
    case Ease::InOutCubic: return InOut(power(3), t);
    case Ease::InQuart: return power(4)(t);
    case Ease::OutQuart: return Out(power(4), t);
    case Ease::InOutQuart: return InOut(power(4), t);
    case Ease::InQuint: return power(5)(t);
    case Ease::OutQuint: return Out(power(5), t);
    case Ease::InOutQuint: return InOut(power(5), t);
    // Holds the end for a t past 1, where the bare power would keep growing: 2 at t = 1.1.
    case Ease::InExpo: return t >= 1 ? 1.0f : expo(t);
    case Ease::OutExpo: return t >= 1 ? 1.0f : Out(expo, t);
    case Ease::InOutExpo: return t >= 1 ? 1.0f : InOut(expo, t);
    case Ease::InCirc: return circ(t);
    case Ease::OutCirc: return Out(circ, t);
    case Ease::InOutCirc: return InOut(circ, t);
    case Ease::InBack: return back(t);
    case Ease::OutBack: return Out(back, t);
    case Ease::InOutBack: return InOut(back, t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return Out(InElastic, t);
    case Ease::InOutElastic: return InOut(InElastic, t);
    case Ease::InBounce: return bounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(bounce, t);
    }
    // Reached only by a value outside the enum's list, which then behaves as linear.
    return t;
}

Ease ParseEase(std::string_view name)
{
    for (auto& n : kNames)
        if (SameName(n.name, name)) return n.ease;
    Throw(ErrorKind::Format, "ParseEase", fmt::format("unknown easing \"{}\"", name));
}

// The keys are taken in the order given and are not sorted. FromJson checks their time order;
// other callers must pass them in order.
Curve::Curve(std::vector<Key> keys) : m_keys(std::move(keys))
{
    // Keys without tangents take the slopes towards their neighbours.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        Key& k = m_keys[i];
        if (k.hasTangents) continue;
        auto slope = [&](size_t a, size_t b) {
            float dt = m_keys[b].time - m_keys[a].time;
            // Two keys at the same time form a jump, which has no finite slope, so 0 stands in for
            // the division by zero.
            return dt > 0 ? (m_keys[b].value - m_keys[a].value) / dt : 0.0f;
        };
        // The outer sides of the first and last key get 0, which Evaluate never reads because it
        // clamps there.
        k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        k.outTangent = i + 1 < m_keys.size() ? slope(i, i + 1) : 0.0f;
    }
}

Curve Curve::Linear() { return Curve({Key{0, 0, 1, 1, true}, Key{1, 1, 1, 1, true}}); }

Curve Curve::FromJson(const Json& json, std::string_view origin)
{
    auto bad = [&](const std::string& what) -> void {
        Throw(ErrorKind::Format, std::string(origin), "curve: " + what);
    };
    if (!json.IsArray() || json.Empty()) bad("expected a non-empty array of keys");
    std::vector<Key> keys;
    for (size_t i = 0; i < json.Size(); ++i) {
        const Json& k = json[i];
        Key key;
        if (k.IsArray() && (k.Size() == 2 || k.Size() == 4)) {
            for (size_t j = 0; j < k.Size(); ++j)
                if (!k[j].IsNumber()) bad(fmt::format("key {} holds a value that is not a number", i));
            key.time = k[0].AsFloat();
            key.value = k[1].AsFloat();
            if (k.Size() == 4) {
                key.inTangent = k[2].AsFloat();
                key.outTangent = k[3].AsFloat();
                key.hasTangents = true;
            }
        } else if (k.IsObject() && k["t"].IsNumber() && k["v"].IsNumber()) {
            key.time = k["t"].AsFloat();
            key.value = k["v"].AsFloat();
            // One of the two is enough to mark the key as authored, and then neither tangent is
            // derived from its neighbours.
            if (k.Contains("in") || k.Contains("out")) {
                key.inTangent = k.GetFloat("in");
                key.outTangent = k.GetFloat("out");
                key.hasTangents = true;
            }
        } else {
            bad(fmt::format("key {} is neither [t, v], [t, v, in, out] nor {{\"t\", \"v\"}}", i));
        }
        // Equal times are allowed and make a step: with keys (0, 0), (0.5, 0), (0.5, 1), (1, 1)
        // the value jumps to 1 at 0.5.
        if (!keys.empty() && key.time < keys.back().time) bad(fmt::format("key {} comes before the one ahead", i));
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

float Curve::Evaluate(float time) const
{
    // An empty curve acts as linear easing.
    if (m_keys.empty()) return time;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // The two clamps above leave a time strictly between the first and last key, so there is
    // always a key after it and one before.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights over s in 0..1. Tangents are slopes per unit of time, hence the factor dt
    // below. Bare keys (0, 0) and (2, 4) have slope 2, and time 1 gives 0.125 * 2 * 2 + 0.5 * 4 -
    // 0.125 * 2 * 2 = 2, on the straight line.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace tess

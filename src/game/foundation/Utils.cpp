/*
 * Converts between date-times, Unix seconds and local timestamps, and gathers small helpers for
 * weighted choice, version numbers, a base-64 text code, canvas geometry and UI alpha. The day
 * tests work on local timestamps, so Unix times pass through ConvertFromUnixTimestamp and
 * ConvertToLocalTimestamp first. Encoding and decoding share one alphabet, from which the decode
 * table is built. The canvas helpers start from Scene() and look the main canvas up afresh on each
 * call, so they hold no pointer from one scene to the next.
 */
#include "game/foundation/Utils.h"

#include "engine/anim/Tween.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/foundation/LocalizationMgr.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <fmt/format.h>

using tess::DateTime;
using tess::DateTimeKind;

const std::array<const char*, 12> Utils::s_MonthKeys = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const std::string_view Utils::s_encodeMap = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {
constexpr int kFirstCode = 43;
constexpr int kLastCode = 122;

// Marked Local, so that its difference from another local date-time is pure wall-clock time with
// no zone offset in it.
DateTime LocalEpoch() { return DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Local); }

// A decimal integer as the platform's parser reads it: blanks around, an optional sign.
int ParseDecimal(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string_view::npos)
        tess::Throw(tess::ErrorKind::Format, "Utils", "Input string was not in a correct format.");
    text = text.substr(begin, end - begin + 1);
    // from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12x" stops at the x and is refused, as is a number too
    // large for int.
    if (ec != std::errc() || ptr != text.data() + text.size())
        tess::Throw(tess::ErrorKind::Format, "Utils", "Input string was not in a correct format.");
    return value;
}
}  // namespace

const std::array<uint8_t, 80>& Utils::s_decodeMap()
{
    static const std::array<uint8_t, 80> map = [] {
        std::array<uint8_t, 80> m{};
        // For example 'A' (code 65) puts digit 0 at index 22, and '+' (code 43) puts digit 62 at
        // index 0.
        for (size_t i = 0; i < s_encodeMap.size(); ++i)
            m[static_cast<size_t>(s_encodeMap[i] - kFirstCode)] = uint8_t(i);
        return m;
    }();
    return map;
}

int64_t Utils::GetSystemTimeTicks()
{
    double seconds = (DateTime::UtcNow() - DateTime::UnixEpoch()).TotalSeconds();
    // Tested on the double, since casting a value that int32_t cannot hold is undefined. NaN,
    // infinity and out-of-range counts all give INT_MIN.
    if (!std::isfinite(seconds) || seconds >= 2147483648.0 || seconds <= -2147483649.0) return INT_MIN;
    return static_cast<int32_t>(seconds);
}

DateTime Utils::ConvertFromUnixTimestamp(double seconds) { return DateTime::UnixEpoch().AddSeconds(seconds); }

// Floor, not truncation, so times before 1970 round down too: -0.5 becomes -1.
double Utils::ConvertToUnixTimestamp(DateTime value) { return std::floor(ConvertToUnixTimestampDouble(value)); }

double Utils::ConvertToUnixTimestampDouble(DateTime value)
{
    return (value.ToUniversalTime() - DateTime::UnixEpoch()).TotalSeconds();
}

DateTime Utils::ConvertFromLocalTimestamp(double seconds) { return LocalEpoch().AddSeconds(seconds); }

double Utils::ConvertToLocalTimestamp(DateTime value)
{
    return std::floor((value.ToLocalTime() - LocalEpoch()).TotalSeconds());
}

// Both arguments are local timestamps, so the day changes at local midnight. Unix times go to
// bSameDayWithUnixTimestamp instead.
bool Utils::bSameDay(double lastloginTimestamp, double currentTimestap)
{
    DateTime a = ConvertFromLocalTimestamp(lastloginTimestamp);
    DateTime b = ConvertFromLocalTimestamp(currentTimestap);
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

bool Utils::bSameDayWithUnixTimestamp(double first, double second)
{
    return bSameDay(ConvertToLocalTimestamp(ConvertFromUnixTimestamp(first)),
                    ConvertToLocalTimestamp(ConvertFromUnixTimestamp(second)));
}

bool Utils::IsPastDays(double timestamp)
{
    DateTime date = ConvertFromLocalTimestamp(timestamp);
    DateTime today = DateTime::Now();
    // A smaller field counts only when the larger ones are equal: 31 December 2023 precedes 1
    // January 2024 by its year alone. Today itself is not past.
    if (date.Year() != today.Year()) return date.Year() < today.Year();
    if (date.Month() != today.Month()) return date.Month() < today.Month();
    return date.Day() < today.Day();
}

int Utils::DayDiff(DateTime DateA, DateTime DateB)
{
    // From 23:00 to 01:00 the next day is two hours and gives 0; 49 hours give 2.
    return static_cast<int>((DateB - DateA).Ticks() / tess::TimeSpan::kTicksPerDay);
}

int Utils::RandomWeightIndex(const std::vector<int>& weights)
{
    int sum = 0;
    for (int w : weights) sum += w;
    // With weights {2, 0, 3} the sum is 5: a draw of 1 or 2 picks index 0, and 3 to 5 pick index
    // 2.
    int r = tess::Random::Main().Range(1, sum + 1);
    int total = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        total += weights[i];
        if (total >= r) return static_cast<int>(i);
    }
    return 0;
}

int Utils::ConvertVersionStringToNumber(std::string_view version)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) return 0;
    // "1.12.3" gives 10000 + 1200 + 3 = 11203. Numbers order like versions only while the second
    // and third parts stay below 100.
    return ParseDecimal(parts[0]) * 10000 + ParseDecimal(parts[1]) * 100 + ParseDecimal(parts[2]);
}

std::string Utils::Int30Encode(int64_t num)
{
    std::string text;
    // Takes base-64 digits from the lowest up, putting each in front: 65 gives "BB", padded to
    // "AAABB". Zero and negative numbers skip the loop and become "AAAAA"; numbers above kInt30Max
    // come out longer than five characters.
    while (num > 0) {
        text.insert(text.begin(), s_encodeMap[static_cast<size_t>(num % 64)]);
        num /= 64;
    }
    while (text.size() < 5) text.insert(text.begin(), s_encodeMap[0]);
    return text;
}

int Utils::Int30Decode(std::string_view str)
{
    // Unsigned, so an overlong text wraps around instead of overflowing a signed int. "AAABB"
    // gives 1 * 64 + 1 = 65, and an empty text gives 0.
    uint32_t result = 0;
    for (char c : str) {
        int code = static_cast<unsigned char>(c);
        if (code < kFirstCode || code > kLastCode)
            tess::Throw(tess::ErrorKind::Format, "Utils",
                        fmt::format("Int30Decode: character code {} is outside the alphabet", code));
        result = result * 64 + s_decodeMap()[static_cast<size_t>(code - kFirstCode)];
    }
    return static_cast<int>(result);
}

tess::Scene* Utils::Scene()
{
    auto* app = tess::Application::Current();
    return app ? app->GetScene() : nullptr;
}

namespace {
tess::Node* MainCanvas(tess::Scene* scene) { return scene ? scene->FindWithTag("MainCanvas") : nullptr; }
// In pixels.
glm::vec2 ScreenSize()
{
    auto* scene = Utils::Scene();
    return scene ? scene->ScreenSize() : glm::vec2(0);
}
}  // namespace

glm::vec2 Utils::GetCanvasSize()
{
    auto* scene = Scene();
    auto* canvas = MainCanvas(scene);
    if (!canvas) return {0, 0};
    // When the scene root is itself the main canvas, its size comes from the scene rather than
    // from its rectangle.
    return canvas == &scene->Root() ? scene->CanvasSize() : canvas->Rect().sizeDelta;
}

// A screen 1080 pixels wide over a canvas of 720 units gives 1.5. It needs a main canvas, as
// GetCanvasSize is zero without one.
float Utils::GetCanvasScaleX() { return ScreenSize().x / GetCanvasSize().x; }
float Utils::GetCanvasScaleY() { return ScreenSize().y / GetCanvasSize().y; }

glm::vec2 Utils::WorldToCanvasPoint(glm::vec2 world)
{
    // World positions are in the scene's canvas units.
    auto* scene = Scene();
    glm::vec2 canvas = GetCanvasSize(), units = scene ? scene->CanvasSize() : glm::vec2(0);
    // Each axis scales by itself: x = 100 in a scene 720 units wide becomes 200 on a canvas of
    // 1440.
    return {world.x * canvas.x / units.x, world.y * canvas.y / units.y};
}

// Pixels a canvas unit, as the canvas scaler chose.
float Utils::GetUIScaleFactor()
{
    auto* scene = Scene();
    return scene ? scene->ScaleFactor() : 1;
}

void Utils::SetAlpha(tess::Node& transform, float alpha)
{
    std::vector<tess::Graphic*> graphics;
    transform.GetComponentsInChildren(graphics, true);
    for (auto* g : graphics) g->SetAlpha(alpha);
}

void Utils::CrossFadeAlpha(tess::Node& transform, float alpha, float duration, bool ignoreTimeScale)
{
    std::vector<tess::Graphic*> graphics;
    transform.GetComponentsInChildren(graphics, true);
    // One independent tween a graphic; the call returns at once and reports no completion.
    for (auto* g : graphics)
        tess::Tween::Alpha(*g, alpha, duration).SetEase(tess::Ease::Linear).SetRealTime(ignoreTimeScale);
}

glm::vec3 Utils::CalculateBezierPoint(float t, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3)
{
    float u = 1 - t;
    // The weights add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs the points 1/8,
    // 3/8, 3/8, 1/8.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Saves the square root, so compare the result with a squared distance: an offset of (3, 4) gives
// 25.
float Utils::SqrDistance2(glm::vec2 a, glm::vec2 b)
{
    glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

std::string Utils::xor_(std::string_view msg, std::string_view key)
{
    // An empty key would make the index below a remainder by zero.
    if (key.empty()) tess::Throw(tess::ErrorKind::Argument, "Utils", "xor needs a key");
    std::string out(msg);
    // Applying the same key a second time restores the text. The result can hold zero bytes, so
    // its length must travel with it.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

// -- localized dates --

std::string Utils::DateTimeFormat(tess::DateTime value)
{
    // Month() counts from 1 and the keys from 0, so March takes index 2.
    return fmt::format("{0} {1},{2}", Tessary2::Loc::Get(s_MonthKeys[static_cast<size_t>(value.Month() - 1)]),
                       value.Day(), value.Year());
}

std::string Utils::DateTimeFormatNoDay(tess::DateTime value)
{
    return fmt::format("{0} {1}", Tessary2::Loc::Get(s_MonthKeys[static_cast<size_t>(value.Month() - 1)]),
                       value.Year());
}

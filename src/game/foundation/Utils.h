// Toolkit helpers with no state of their own: time conversions between date-times, Unix time
// (seconds since 1970-01-01 00:00 UTC) and local timestamps (seconds from 1970-01-01 00:00 to the
// local wall-clock time, so that a day begins at local midnight), day tests, localized dates,
// weighted random choice, version numbers, main-canvas geometry, UI alpha, and the five-character
// codec of the daily-challenge month records. Small array and list helpers complete it.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Random.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
class Node;
class Scene;
}  // namespace tess

class Utils {
public:
    static constexpr int kInt30Max = 1073741823;  // the largest value that fits in five characters
    static const std::array<const char*, 12> s_MonthKeys;
    // The codec's alphabet: 64 characters with codes 43..122; position 0 is the zero digit.
    static const std::string_view s_encodeMap;
    // Character code minus 43 to digit; characters outside the alphabet read as 0.
    static const std::array<uint8_t, 80>& s_decodeMap();

    // -- time --
    // Whole seconds since 1970 UTC, formed as a 32-bit count.
    static int64_t GetSystemTimeTicks();
    static tess::DateTime ConvertFromUnixTimestamp(double seconds);
    // Rounded down to whole seconds.
    static double ConvertToUnixTimestamp(tess::DateTime value);
    static double ConvertToUnixTimestampDouble(tess::DateTime value);
    static tess::DateTime ConvertFromLocalTimestamp(double seconds);
    static double ConvertToLocalTimestamp(tess::DateTime value);
    static bool bSameDay(double lastloginTimestamp, double currentTimestap);
    static bool bSameDayWithUnixTimestamp(double first, double second);
    // The local date of the timestamp lies before today's.
    static bool IsPastDays(double timestamp);
    // Whole 24-hour spans from A to B, truncated toward zero (not calendar-day boundaries).
    static int DayDiff(tess::DateTime DateA, tess::DateTime DateB);
    // "MAR 5,2024" with the localized month.
    static std::string DateTimeFormat(tess::DateTime value);
    static std::string DateTimeFormatNoDay(tess::DateTime value);

    // -- random and versions --
    // An index drawn by positive weight; 0 when none is positive.
    static int RandomWeightIndex(const std::vector<int>& weights);
    static int RandomIndex(const std::vector<int>& prs) { return RandomWeightIndex(prs); }
    // "a.b.c" -> a*10000 + b*100 + c; any other part count gives 0; a part that is not a decimal
    // integer is an Error(Format).
    static int ConvertVersionStringToNumber(std::string_view version);
    static std::string Int30Encode(int64_t num);
    // A character outside codes 43..122 is an Error(Format).
    static int Int30Decode(std::string_view str);

    // -- canvas and UI (the main canvas is the node tagged "MainCanvas") --
    static glm::vec2 GetCanvasSize();
    static float GetCanvasScaleX();
    static float GetCanvasScaleY();
    static glm::vec2 WorldToCanvasPoint(glm::vec2 world);
    static float GetUIScaleFactor();
    static void SetAlpha(tess::Node& transform, float alpha);
    static void CrossFadeAlpha(tess::Node& transform, float alpha, float duration, bool ignoreTimeScale);
    static glm::vec3 CalculateBezierPoint(float t, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3);
    static float SqrDistance2(glm::vec2 a, glm::vec2 b);
    static float SqrDistance2(glm::vec2 a, glm::vec3 b) { return SqrDistance2(a, glm::vec2(b)); }
    static float SqrDistance2(glm::vec3 a, glm::vec2 b) { return SqrDistance2(glm::vec2(a), b); }
    // Each character exclusive-or'ed with the key's, cycling the key; an empty key is an
    // Error(Argument). (`xor` itself is a reserved word.)
    static std::string xor_(std::string_view msg, std::string_view key);
    static bool IsIpad() { return false; }
    static void Log(std::string_view) {}

    // The scene the canvas helpers look in: the running application's.
    static tess::Scene* Scene();

    // -- arrays and lists --
    template <class T> static void ArrayAdd(std::vector<T>& array, T element) { array.push_back(std::move(element)); }
    // Inserts at `index`, dropping the last element so the length stays; index == length appends.
    template <class T> static void ArrayInsert(std::vector<T>& array, T element, int index)
    {
        if (index == static_cast<int>(array.size())) return ArrayAdd(array, std::move(element));
        if (index < 0) return;
        if (index > static_cast<int>(array.size()))
            tess::Throw(tess::ErrorKind::Argument, "Utils", "ArrayInsert index past the end");
        for (size_t i = array.size() - 1; i > static_cast<size_t>(index); --i) array[i] = std::move(array[i - 1]);
        array[static_cast<size_t>(index)] = std::move(element);
    }
    template <class T> static int ArrayIndexOf(const std::vector<T>& array, const T& element)
    {
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == element) return static_cast<int>(i);
        return -1;
    }
    template <class T> static bool ArrayContains(const std::vector<T>& array, const T& element)
    {
        return ArrayIndexOf(array, element) != -1;
    }
    template <class T> static void CopyArray(const std::vector<T>& from, std::vector<T>& to, size_t begin)
    {
        CopyArray(from, to, begin, from.size());
    }
    // Nothing happens when `to` cannot hold them.
    template <class T> static void CopyArray(const std::vector<T>& from, std::vector<T>& to, size_t begin, size_t len)
    {
        if (to.size() < begin + len) return;
        for (size_t i = 0; i < len; ++i) to[begin + i] = from.at(i);
    }
    template <class T>
    static std::vector<T> MergeArray(const std::vector<T>& array1, size_t len1, const std::vector<T>& array2,
                                     size_t len2)
    {
        std::vector<T> merged;
        merged.reserve(len1 + len2);
        for (size_t i = 0; i < len1; ++i) merged.push_back(array1.at(i));
        for (size_t i = 0; i < len2; ++i) merged.push_back(array2.at(i));
        return merged;
    }
    // Elements `from` to `to`, both included.
    template <class T> static std::vector<T> SubArray(const std::vector<T>& array, size_t from, size_t to)
    {
        std::vector<T> sub;
        for (size_t i = from; i <= to; ++i) sub.push_back(array.at(i));
        return sub;
    }
    template <class T> static std::string ListToString(const std::vector<T>& list, std::string_view split)
    {
        std::ostringstream out;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out << split;
            out << list[i];
        }
        return out.str();
    }
    // Each element in order goes to a random place among those already taken, ends included.
    template <class T> static std::vector<T> RandomSortList(const std::vector<T>& list)
    {
        std::vector<T> shuffled;
        tess::Random random;
        for (auto& item : list) {
            size_t at = static_cast<size_t>(random.Range(0, static_cast<int>(shuffled.size()) + 1));
            shuffled.insert(shuffled.begin() + static_cast<std::ptrdiff_t>(at), item);
        }
        return shuffled;
    }
};

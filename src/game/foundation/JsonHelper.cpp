/*
 * Turns loosely typed JSON into plain C++ values. A getter finds its member through GetJsonData,
 * which gives null for a missing node or key, then tests the kind and converts it or hands back
 * the default. Text enters through ToObject, which runs RoughValidation before the parser and
 * turns a syntax error into no data, or through ToArray, which skips that guard. Nothing is kept
 * between calls.
 */
#include "game/foundation/JsonHelper.h"

#include "engine/core/Error.h"

#include <cctype>
#include <cmath>
#include <limits>

using tess::Json;

namespace {

// The cast matters: std::isspace is undefined for negative values, which bytes of UTF-8 text can
// be where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The number's kinds as the document model tells them apart.
bool IsInt32(const Json& v) { return v.IsInt32(); }
bool IsInt64(const Json& v) { return v.IsInt() && !v.IsInt32(); }

// Truncation toward zero into a signed integer of N bits, wrapping like a two's-complement cast:
// infinities and NaN give the smallest value.
template <class T> T TruncateDouble(double d)
{
    // Tested before the cast below, because converting a double outside the int64_t range is
    // undefined. The limit 9.2e18 lies just under 2^63.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return std::numeric_limits<T>::min();
    auto wide = static_cast<int64_t>(d);
    if constexpr (sizeof(T) == 4) {
        // A 32-bit result that does not fit becomes the minimum instead of keeping its low bits:
        // 2.9 gives 2, -2.9 gives -2, 3e9 gives -2147483648.
        if (wide > std::numeric_limits<int32_t>::max() || wide < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
    }
    return static_cast<T>(wide);
}

}  // namespace

bool JsonHelper::ContainsKey(const Json* data, std::string_view key) { return data && data->Contains(key); }

const Json* JsonHelper::GetJsonData(const Json* data, std::string_view key)
{
    return ContainsKey(data, key) ? data->Find(key) : nullptr;
}

NullableText JsonHelper::GetString(const Json* data, std::string_view key, NullableText defaults)
{
    auto* v = GetJsonData(data, key);
    return v && v->IsString() ? NullableText(v->AsString()) : defaults;
}

bool JsonHelper::GetBool(const Json* data, std::string_view key, bool defaults)
{
    auto* v = GetJsonData(data, key);
    if (!v) return defaults;
    if (v->IsBool()) return v->AsBool();
    if (v->IsInt()) return v->AsInt64() != 0;
    if (v->IsDouble()) {
        // "Not approximately zero": at least eight times the smallest positive float.
        float f = static_cast<float>(v->AsDouble());
        // The narrowing to float comes first, so 1e-50 turns into 0 and reads as false, while 0.5
        // and -0.5 read as true. NaN fails the comparison and is false.
        return std::fabs(f) >= 8 * std::numeric_limits<float>::denorm_min();
    }
    return defaults;
}

int32_t JsonHelper::GetInt(const Json* data, std::optional<std::string_view> key, int32_t defaults)
{
    const Json* v = key ? GetJsonData(data, *key) : data;
    if (!v) return defaults;
    if (IsInt32(*v)) return static_cast<int32_t>(v->AsInt64());
    // Keeps the low 32 bits, so the integer 4294967301 (2^32 + 5) gives 5. A double out of range
    // takes the other route and gives the minimum.
    if (IsInt64(*v)) return static_cast<int32_t>(static_cast<uint32_t>(v->AsInt64() & 0xffffffff));
    if (v->IsDouble()) return TruncateDouble<int32_t>(v->AsDouble());
    return defaults;
}

int64_t JsonHelper::GetLong(const Json* data, std::string_view key, int64_t defaults)
{
    auto* v = GetJsonData(data, key);
    if (!v) return defaults;
    if (v->IsInt()) return v->AsInt64();
    if (v->IsDouble()) return TruncateDouble<int64_t>(v->AsDouble());
    return defaults;
}

double JsonHelper::GetDouble(const Json* data, std::string_view key, double defaults)
{
    auto* v = GetJsonData(data, key);
    return v && v->IsNumber() ? v->AsDouble() : defaults;
}

float JsonHelper::GetFloat(const Json* data, std::string_view key, float defaults)
{
    // The default passes through double and back unchanged, since a double holds each float value
    // exactly.
    return static_cast<float>(GetDouble(data, key, defaults));
}

bool JsonHelper::RoughValidation(const NullableText& json)
{
    if (!json || json->size() < 2) return false;
    const std::string& s = *json;
    size_t first = 0;
    while (first < s.size() && IsSpace(s[first])) ++first;
    if (first == s.size()) return true;  // all blanks: the parser decides
    char closing;
    if (s[first] == '{')
        closing = '}';
    else if (s[first] == '[')
        closing = ']';
    else
        return false;
    size_t last = s.size() - 1;
    while (last > first && IsSpace(s[last])) --last;
    // For "  [1, 2]" and a line break, first is 2 and last steps back from 8 to 7, so the brackets
    // match. "{x}" passes too and is left to the parser.
    return last > first && s[last] == closing;
}

std::optional<Json> JsonHelper::ToObject(const NullableText& json)
{
    if (!RoughValidation(json)) return std::nullopt;
    try {
        return Json::Parse(*json, "JsonHelper");
    } catch (const tess::Error& e) {
        // Only syntax errors mean "no data"; the bare throw passes another kind on as the same
        // exception.
        if (e.Kind() != tess::ErrorKind::Json) throw;
        // The silent logger drops it: a malformed answer is simply no data.
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> JsonHelper::ToArray(const NullableText& json)
{
    if (!json || json->size() < 2) return std::nullopt;
    Json doc = Json::Parse(*json, "JsonHelper");
    if (!doc.IsArray()) return std::nullopt;
    std::vector<std::string> out;
    // [1, "a", true, 2.5] gives "1", "a", "True", "2.5"; a nested object or array becomes "null",
    // so positions match the source array.
    doc.ForEach([&](const Json& v) {
        if (v.IsString())
            out.push_back(v.AsString());
        else if (v.IsBool())
            out.push_back(v.AsBool() ? "True" : "False");
        else if (v.IsInt32())
            out.push_back(std::to_string(v.AsInt64()));
        else if (v.IsDouble())
            out.push_back(fmt::format("{}", v.AsDouble()));
        else
            out.push_back("null");
    });
    return out;
}

/*
 * Wraps an ordered JSON value from nlohmann so that callers meet only `Json` and `Error`. Parsed
 * or built values enter through `FromRaw` or a constructor, and member and item access hands out
 * references into the same tree through `Wrap`, copying nothing. Reading is lenient where a
 * default or null can stand in (`Find`, the `Get...` methods, the const `operator[]`), while the
 * `As...` conversions and the mutable accessors throw on a wrong type.
 */
#include "engine/core/Json.h"

#include "engine/core/Error.h"
#include "engine/core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tess {

namespace {
const nlohmann::ordered_json& NullValue()
{
    // One shared null that lives as long as the process, so a const lookup that finds nothing can
    // still return a reference.
    static const nlohmann::ordered_json null;
    return null;
}
[[noreturn]] void WrongType(const char* wanted, const nlohmann::ordered_json& v)
{
    Throw(ErrorKind::Json, "Json", fmt::format("expected {} but found {}", wanted, v.type_name()));
}
}  // namespace

Json::Json(std::initializer_list<std::pair<const char*, Json>> members) : m_v(nlohmann::ordered_json::object())
{
    // A key listed twice keeps its first position and takes the last value.
    for (auto& [k, v] : members) m_v[k] = v.m_v;
}

Json::Json(float v)
{
    // Infinity and NaN have no decimal form to go through; they are kept as they are, and `Dump`
    // writes them as null.
    if (!std::isfinite(v)) {
        m_v = static_cast<double>(v);
        return;
    }
    // The shortest decimal that reads back as `v`, read as a double: that double is written as
    // the same decimal and rounds back to `v`, but for two floats (7.038531e-26 and its negative)
    // whose decimal lies so near the middle between two floats that its double rounds to the
    // other; those keep their exact value.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, v);
    double d = 0;
    std::from_chars(text, written.ptr, d);
    m_v = static_cast<float>(d) == v ? d : static_cast<double>(v);
}

Json Json::Array() { return FromRaw(nlohmann::ordered_json::array()); }
Json Json::Object() { return FromRaw(nlohmann::ordered_json::object()); }

Json Json::FromRaw(nlohmann::ordered_json v)
{
    Json j;
    j.m_v = std::move(v);
    return j;
}

// Unlike `TryParse`, this accepts a bare scalar such as `42` as a whole document.
Json Json::Parse(std::string_view text, std::string_view origin)
{
    try {
        return FromRaw(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        Throw(ErrorKind::Json, std::string(origin), e.what());
    }
}

std::optional<Json> Json::TryParse(std::string_view text)
{
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    // Blank text has no first character to look at, so this must come before the indexing below.
    if (b == std::string_view::npos) return std::nullopt;
    char first = text[b], last = text[e];
    // Comparing the outer characters turns ordinary text away without running the parser; it also
    // refuses valid scalars such as `42` or `"a"`.
    if (!((first == '{' && last == '}') || (first == '[' && last == ']'))) return std::nullopt;
    // With exceptions turned off, a failed parse comes back as a discarded value.
    auto v = nlohmann::ordered_json::parse(text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return FromRaw(std::move(v));
}

std::string Json::Dump(int indent) const
{
    // Bytes that are not valid UTF-8 are written as the replacement character; the library's
    // default handler would throw instead.
    return m_v.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Json::Type Json::GetType() const
{
    if (m_v.is_boolean()) return Type::Bool;
    if (m_v.is_number_integer()) return Type::Int;
    if (m_v.is_number_float()) return Type::Double;
    if (m_v.is_string()) return Type::String;
    if (m_v.is_array()) return Type::Array;
    if (m_v.is_object()) return Type::Object;
    return Type::Null;
}

bool Json::IsInt32() const
{
    if (!m_v.is_number_integer()) return false;
    auto v = m_v.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

bool Json::AsBool() const
{
    if (!m_v.is_boolean()) WrongType("a boolean", m_v);
    return m_v.get<bool>();
}

// A number beyond the type's range reads as the nearest value the type holds: a stored length of
// 1e36 or of 3,000,000,000 is "very large", never a negative or a value the cast leaves undefined.
int Json::AsInt() const
{
    // Clamped twice for a large double: 1e36 first becomes the int64 maximum, then 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(AsInt64(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t Json::AsInt64() const
{
    // Must come before the integer test, which is also true for unsigned values: 2^64-1 read
    // directly as int64 would come out as -1.
    if (m_v.is_number_unsigned()) {
        auto v = m_v.get<uint64_t>();
        return v > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(v);
    }
    if (m_v.is_number_integer()) return m_v.get<int64_t>();
    if (m_v.is_number_float()) {
        return SaturatingTrunc<int64_t>(m_v.get<double>());
    }
    WrongType("a number", m_v);
}

double Json::AsDouble() const
{
    if (!m_v.is_number()) WrongType("a number", m_v);
    return m_v.get<double>();
}

const std::string& Json::AsString() const
{
    if (!m_v.is_string()) WrongType("a string", m_v);
    return m_v.get_ref<const std::string&>();
}

bool Json::Contains(std::string_view key) const { return m_v.is_object() && m_v.contains(key); }

Json& Json::operator[](std::string_view key)
{
    if (m_v.is_null()) m_v = nlohmann::ordered_json::object();
    if (!m_v.is_object()) WrongType("an object", m_v);
    // Members are stored in a vector, so adding one can move the others: a `Json&` taken earlier
    // from this object may no longer be valid.
    return Wrap(m_v[std::string(key)]);
}

const Json& Json::operator[](std::string_view key) const
{
    // Adds nothing, so a chain such as `j["a"]["b"]` reads null when `a` is missing.
    auto* found = Find(key);
    return found ? *found : Wrap(NullValue());
}

const Json* Json::Find(std::string_view key) const
{
    if (!m_v.is_object()) return nullptr;
    auto it = m_v.find(key);
    return it == m_v.end() ? nullptr : &Wrap(*it);
}

Json* Json::Find(std::string_view key)
{
    if (!m_v.is_object()) return nullptr;
    auto it = m_v.find(key);
    return it == m_v.end() ? nullptr : &Wrap(*it);
}

bool Json::Erase(std::string_view key) { return m_v.is_object() && m_v.erase(std::string(key)) > 0; }

std::vector<std::string> Json::Keys() const
{
    std::vector<std::string> keys;
    if (m_v.is_object())
        for (auto& [k, v] : m_v.items()) keys.push_back(k);
    return keys;
}

bool Json::GetBool(std::string_view key, bool def) const
{
    auto* v = Find(key);
    return v && v->IsBool() ? v->AsBool() : def;
}

int Json::GetInt(std::string_view key, int def) const
{
    auto* v = Find(key);
    // A stored 2.7 passes as a number and gives 2; a stored null or the string "2" gives `def`.
    return v && v->IsNumber() ? v->AsInt() : def;
}

int64_t Json::GetInt64(std::string_view key, int64_t def) const
{
    auto* v = Find(key);
    return v && v->IsNumber() ? v->AsInt64() : def;
}

double Json::GetDouble(std::string_view key, double def) const
{
    auto* v = Find(key);
    return v && v->IsNumber() ? v->AsDouble() : def;
}

std::string Json::GetString(std::string_view key, std::string_view def) const
{
    auto* v = Find(key);
    return v && v->IsString() ? v->AsString() : std::string(def);
}

// The library counts a scalar as one element; here it is 0, so even a non-empty string is `Empty`.
size_t Json::Size() const { return m_v.is_array() || m_v.is_object() ? m_v.size() : 0; }

Json& Json::operator[](size_t index)
{
    // Never grows the array; `Push` does that. A negative index from the int overload arrives as a
    // huge `size_t` and fails here too.
    if (!m_v.is_array() || index >= m_v.size())
        Throw(ErrorKind::Json, "Json", fmt::format("index {} out of range", index));
    return Wrap(m_v[index]);
}

const Json& Json::operator[](size_t index) const
{
    if (!m_v.is_array() || index >= m_v.size()) return Wrap(NullValue());
    return Wrap(m_v[index]);
}

void Json::Push(Json value)
{
    // A default-constructed value becomes an array on its first push, even when the pushed value
    // is itself null.
    if (m_v.is_null()) m_v = nlohmann::ordered_json::array();
    if (!m_v.is_array()) WrongType("an array", m_v);
    m_v.push_back(std::move(value.m_v));
}

}  // namespace tess

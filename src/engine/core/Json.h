// The code base's JSON value. Keeps member order, tells int32, int64 and double apart, and writes
// a whole double with ".0". A float is written as the shortest decimal that reads back as the same
// float ("0.8", not the "0.800000011920929" of its double). Parsing errors are `Error`s of kind Json.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess {

class Json {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    // Only a real bool: pointers must not turn into one.
    template <class B>
        requires std::same_as<B, bool>
    Json(B v) : m_v(v)
    {
    }
    Json(int v) : m_v(static_cast<int64_t>(v)) {}
    Json(int64_t v) : m_v(v) {}
    Json(uint32_t v) : m_v(static_cast<int64_t>(v)) {}
    Json(double v) : m_v(v) {}
    // Kept as the double nearest the float's shortest decimal.
    Json(float v);
    Json(const char* v) : m_v(v) {}
    Json(std::string v) : m_v(std::move(v)) {}
    Json(std::string_view v) : m_v(std::string(v)) {}
    Json(std::initializer_list<std::pair<const char*, Json>> members);
    template <class T> Json(const std::vector<T>& items) : m_v(nlohmann::ordered_json::array())
    {
        for (auto& item : items) Push(Json(item));
    }

    static Json Array();
    static Json Object();
    // Throws Error(Json) naming `origin` on bad text.
    static Json Parse(std::string_view text, std::string_view origin = "Json");
    // Nothing for text that is not a braced object or bracketed array, or fails to parse.
    static std::optional<Json> TryParse(std::string_view text);

    // Compact unless indent >= 0.
    std::string Dump(int indent = -1) const;

    Type GetType() const;
    bool IsNull() const { return m_v.is_null(); }
    bool IsBool() const { return m_v.is_boolean(); }
    bool IsNumber() const { return m_v.is_number(); }
    bool IsInt() const { return m_v.is_number_integer(); }
    bool IsInt32() const;
    bool IsDouble() const { return m_v.is_number_float(); }
    bool IsString() const { return m_v.is_string(); }
    bool IsArray() const { return m_v.is_array(); }
    bool IsObject() const { return m_v.is_object(); }

    // Conversions throw Error(Json) on a wrong type; numbers convert between each other.
    bool AsBool() const;
    int AsInt() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    float AsFloat() const { return static_cast<float>(AsDouble()); }
    const std::string& AsString() const;

    // Objects. `operator[]` makes a null value an object and adds a missing member.
    bool Contains(std::string_view key) const;
    Json& operator[](std::string_view key);
    const Json& operator[](std::string_view key) const;  // null for a missing member
    const Json* Find(std::string_view key) const;
    Json* Find(std::string_view key);
    bool Erase(std::string_view key);
    std::vector<std::string> Keys() const;
    template <class F> void ForEachMember(F&& f) const
    {
        if (!m_v.is_object()) return;
        for (auto& [k, v] : m_v.items()) f(k, Wrap(v));
    }

    // Typed reads with a default for a missing member or one of the wrong type.
    bool GetBool(std::string_view key, bool def = false) const;
    int GetInt(std::string_view key, int def = 0) const;
    int64_t GetInt64(std::string_view key, int64_t def = 0) const;
    double GetDouble(std::string_view key, double def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const { return static_cast<float>(GetDouble(key, def)); }
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    // Arrays (and object member count for Size).
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    Json& operator[](size_t index);
    const Json& operator[](size_t index) const;
    Json& operator[](int index) { return (*this)[static_cast<size_t>(index)]; }
    const Json& operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
    void Push(Json value);
    template <class F> void ForEach(F&& f) const
    {
        if (!m_v.is_array()) return;
        for (auto& v : m_v) f(Wrap(v));
    }

    bool operator==(const Json& other) const { return m_v == other.m_v; }

    // For the engine's own converters only.
    const nlohmann::ordered_json& Raw() const { return m_v; }
    nlohmann::ordered_json& Raw() { return m_v; }
    static Json FromRaw(nlohmann::ordered_json v);

private:
    // `Json` is standard-layout with the library value as its only member, so the two are
    // pointer-interconvertible: a reference to a stored value can be handed out as a `Json&`.
    static const Json& Wrap(const nlohmann::ordered_json& v) { return *reinterpret_cast<const Json*>(&v); }
    static Json& Wrap(nlohmann::ordered_json& v) { return *reinterpret_cast<Json*>(&v); }

    nlohmann::ordered_json m_v;
};

static_assert(sizeof(Json) == sizeof(nlohmann::ordered_json));

}  // namespace tess

// The analytics properties' one writing rule: text as a JSON string (null text as JSON null), int
// in plain decimal, bool as true or false, float widened to double and written with the digits of
// that double (0.1 as 0.10000000149011612, a whole value with ".0"), keys in declared order, and
// an object without members sent as the empty text.
//
// A record of properties (an event, a user-property group, the super properties) declares its
// fields as members that register themselves with the record, under their names, in declaration
// order; that list is the record's one description of its properties.
#pragma once

#include "engine/core/Json.h"
#include "game/foundation/JsonHelper.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tessary2::KT {

// A moment as text, "yyyy-MM-dd HH:mm:ss".
struct UTime {
    std::string tValue;
};

// Adds `value` under `key` by the writing rule; a null text is JSON null when `nullAsMember`,
// else it adds nothing.
template <class T> void WriteMember(tess::Json& object, const std::string& key, const T& value, bool nullAsMember)
{
    if constexpr (std::is_same_v<T, NullableText>) {
        if (value)
            object[key] = *value;
        else if (nullAsMember)
            object[key] = nullptr;
    } else if constexpr (std::is_same_v<T, UTime>) {
        object[key] = value.tValue;
    } else if constexpr (std::is_same_v<T, float>) {
        object[key] = static_cast<double>(value);
    } else {
        object[key] = value;
    }
}

// The text of a written object: empty when it has no members.
inline std::string ObjectText(const tess::Json& object) { return object.Empty() ? std::string() : object.Dump(); }

// A property's place in its record.
class Member {
public:
    virtual ~Member() = default;
    const std::string& Key() const { return m_key; }
    void SetKey(std::string key) { m_key = std::move(key); }

protected:
    std::string m_key;
};

// A record that its members register with. Not copyable: members point into it.
template <class M> class Record {
public:
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    const std::vector<M*>& Members() const { return m_members; }
    void Register(M* member) { m_members.push_back(member); }

private:
    std::vector<M*> m_members;
};

// A name given as a string literal where a type is declared (`Named<"level_end">`): the name is
// the literal, whatever the compiler.
template <size_t N> struct FixedName {
    consteval FixedName(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
    constexpr std::string_view View() const { return {chars, N - 1}; }
    char chars[N];
};

}  // namespace Tessary2::KT

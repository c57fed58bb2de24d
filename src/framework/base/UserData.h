// What the caller of an asynchronous operation hands through to its completion, unread by the
// framework: nothing, an object it owns elsewhere (compared by identity, empty once destroyed), a
// pooled record it gives away (back to the reference pool when the last copy goes), or a value.
#pragma once

#include "engine/core/Object.h"
#include "framework/base/ReferencePool.h"

#include <any>
#include <memory>
#include <string>

namespace tess {

class UserData {
public:
    UserData() = default;
    UserData(std::nullptr_t) {}
    // Identity of an object someone else owns.
    UserData(Object* object) : m_object(object) {}
    // A pooled record handed over with the call.
    template <class T>
        requires std::is_base_of_v<IReference, T>
    UserData(std::unique_ptr<T> record)
        : m_record(record.release(), [](IReference* r) { ReferencePool::Release(std::unique_ptr<IReference>(r)); })
    {
    }
    // Any other value (a text, a number).
    static UserData Value(std::any value)
    {
        UserData u;
        u.m_value = std::move(value);
        return u;
    }

    bool Empty() const { return !m_object && !m_record && !m_value.has_value(); }
    explicit operator bool() const { return !Empty(); }
    bool Is(const Object* object) const { return object && m_object.Get() == object; }

    // The object or record as T, or null when it is of another class (or gone).
    template <class T> T* As() const
    {
        if (auto* o = m_object.Get())
            if (auto* t = dynamic_cast<T*>(o)) return t;
        if (m_record)
            if (auto* t = dynamic_cast<T*>(m_record.get())) return t;
        return nullptr;
    }
    // The value as T, or null.
    template <class T> const T* ValueAs() const { return std::any_cast<T>(&m_value); }

private:
    Ref<Object> m_object;
    std::shared_ptr<IReference> m_record;
    std::any m_value;
};

}  // namespace tess

// How every facade reaches the platform: one static method of a native class, named by a
// literal, with fixed parameter types. Each facade lists its methods as `NativeMethod` constants;
// they register themselves, so a test can check that the device knows every one of them with
// that argument count.
//
// Parameter letters: 's' text (may be null), 'z' bool, 'i' 32-bit int, 'j' 64-bit long,
// 'f' float, 'd' double, 'a' text array, 'b' bytes, 'o' JSON object, 'l' listener.
#pragma once

#include "engine/io/Native.h"

#include <string_view>
#include <vector>

class NativeMethod {
public:
    constexpr static std::string_view kKWJni = "com.quenzel.velmo.template.KWJni";
    // Instance methods of the current activity and its application.
    constexpr static std::string_view kActivity = "android.app.Activity";
    constexpr static std::string_view kApplication = "android.app.Application";

    NativeMethod(std::string_view javaClass, std::string_view name, std::string_view params);

    std::string_view JavaClass() const { return m_class; }
    std::string_view Name() const { return m_name; }
    std::string_view Params() const { return m_params; }
    int ArgCount() const { return static_cast<int>(m_params.size()); }

    // Packs the arguments in order and calls the method; the platform's failure reaches the
    // caller unchanged. A wrong argument count or type is a programming error (Argument).
    template <class... A> tess::NativeValue operator()(A&&... args) const
    {
        tess::NativeArgs list;
        list.reserve(sizeof...(A));
        (list.emplace_back(Convert(std::forward<A>(args))), ...);
        return Call(list);
    }
    tess::NativeValue Call(const tess::NativeArgs& args) const;

    // Every method a facade has declared.
    static const std::vector<const NativeMethod*>& All();

private:
    template <class T> static tess::NativeValue Convert(T&& v) { return tess::NativeValue(std::forward<T>(v)); }
    void Check(const tess::NativeArgs& args) const;

    std::string_view m_class;
    std::string_view m_name;
    std::string_view m_params;
};

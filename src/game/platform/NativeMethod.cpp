#include "game/platform/NativeMethod.h"

#include "engine/core/Error.h"

namespace {
std::vector<const NativeMethod*>& Registry()
{
    static std::vector<const NativeMethod*> all;
    return all;
}

bool Matches(char letter, tess::NativeValue::Type type)
{
    using T = tess::NativeValue::Type;
    switch (letter) {
    case 's': return type == T::Text;
    case 'z': return type == T::Bool;
    case 'i': return type == T::Int;
    case 'j': return type == T::Long;
    case 'f': return type == T::Float;
    case 'd': return type == T::Double;
    case 'a': return type == T::TextArray;
    case 'b': return type == T::Bytes;
    case 'o': return type == T::Json;
    case 'l': return type == T::Listener;
    default: return false;
    }
}
}  // namespace

NativeMethod::NativeMethod(std::string_view javaClass, std::string_view name, std::string_view params)
    : m_class(javaClass), m_name(name), m_params(params)
{
    Registry().push_back(this);
}

const std::vector<const NativeMethod*>& NativeMethod::All() { return Registry(); }

void NativeMethod::Check(const tess::NativeArgs& args) const
{
    bool ok = args.size() == m_params.size();
    for (size_t i = 0; ok && i < args.size(); ++i) ok = Matches(m_params[i], args[i].GetType());
    if (!ok)
        tess::Throw(tess::ErrorKind::Argument, std::string(m_name),
                    fmt::format("{}.{} takes ({}) and was given {} arguments of other types", m_class, m_name, m_params,
                                args.size()));
}

tess::NativeValue NativeMethod::Call(const tess::NativeArgs& args) const
{
    Check(args);
    return tess::Native::Call(m_class, m_name, args);
}

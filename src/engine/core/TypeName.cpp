/*
 * Turns the compiler's type names into readable ones through the C++ ABI's demangler, and cuts the
 * namespaces off when a short name is wanted.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace tess {

namespace {
std::string Demangled(const char* name)
{
    int status = 0;
    // The demangler allocates its text with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}
}  // namespace

std::string ReadableTypeName(const std::type_info& type) { return Demangled(type.name()); }

std::string ReadableTypeName(std::type_index type) { return Demangled(type.name()); }

std::string ShortTypeName(const std::type_info& type)
{
    std::string name = ReadableTypeName(type);
    // The last "::" outside any template's arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // "a::B<c::D>" gives start 3 and so "B<c::D>": the inner "::" sits at depth 1.
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

}  // namespace tess

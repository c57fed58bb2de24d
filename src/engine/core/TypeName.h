// The name of a C++ type as a person reads it, for messages: "Tessary2::ProcedureGame", where the
// compiler's own name is "N8Tessary213ProcedureGameE".
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace tess {

// The type's full name, its namespaces joined by "::"; the compiler's name when it cannot be read.
std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(std::type_index type);

// The type's name without its namespaces ("ProcedureGame").
std::string ShortTypeName(const std::type_info& type);

}  // namespace tess

/*
 * Wraps a `dlopen` handle in two ways: opened here and kept until the process ends, or found
 * already loaded and released with the object. Both look symbols up through `Lookup`, and
 * `m_borrowed` tells the destructor which kind it has.
 */
#include "engine/core/SharedLibrary.h"

#include "engine/core/Error.h"

#include <dlfcn.h>
#include <utility>

namespace tess {

SharedLibrary::SharedLibrary(std::string file) : m_file(std::move(file))
{
    // Local: its symbols serve only the calls made through it, and shadow nothing of the
    // program's.
    m_handle = dlopen(m_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        Throw(ErrorKind::NotSupported, "SharedLibrary",
              "cannot open " + m_file + ": " + (why ? why : "no reason given"));
    }
}

SharedLibrary::SharedLibrary(std::string file, void* handle, LoadedTag)
    : m_file(std::move(file)), m_handle(handle), m_borrowed(true)
{
}

std::optional<SharedLibrary> SharedLibrary::Loaded(std::string file)
{
    // `RTLD_NOLOAD` loads nothing, but a hit still adds a reference, which the destructor gives
    // back.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return std::nullopt;
    return SharedLibrary(std::move(file), handle, LoadedTag{});
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_file(std::move(other.m_file)), m_handle(std::exchange(other.m_handle, nullptr)), m_borrowed(other.m_borrowed)
{
}

SharedLibrary::~SharedLibrary()
{
    if (m_borrowed && m_handle) dlclose(m_handle);
}

void* SharedLibrary::Lookup(const char* name) const
{
    // Clears any older error, so that the `dlerror` in `Address` speaks of this lookup.
    dlerror();
    return dlsym(m_handle, name);
}

void* SharedLibrary::Address(const char* name) const
{
    void* address = Lookup(name);
    if (!address) {
        const char* why = dlerror();
        Throw(ErrorKind::NotSupported, "SharedLibrary",
              m_file + " has no " + name + (why ? std::string(": ") + why : std::string()));
    }
    return address;
}

}  // namespace tess

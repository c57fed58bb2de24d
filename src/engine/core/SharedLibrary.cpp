#include "engine/core/SharedLibrary.h"

#include "engine/core/Error.h"

#include <dlfcn.h>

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

void* SharedLibrary::Address(const char* name) const
{
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address) {
        const char* why = dlerror();
        Throw(ErrorKind::NotSupported, "SharedLibrary",
              m_file + " has no " + name + (why ? std::string(": ") + why : std::string()));
    }
    return address;
}

}  // namespace tess

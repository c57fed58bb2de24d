// A system library opened when it is first needed rather than linked into the program: the
// dynamic linker then neither loads nor relocates it, nor what it brings, at every start. It
// stays open for the rest of the process.
#pragma once

#include <string>

namespace tess {

class SharedLibrary {
public:
    // Opens the library by its file name ("libcurl.so.4"), with every symbol bound now; throws
    // an Error (NotSupported) that names it and says why when it cannot be opened.
    explicit SharedLibrary(std::string file);

    // The function of that name in the library; throws an Error (NotSupported) when it has none.
    template <class F> F* Function(const char* name) const { return reinterpret_cast<F*>(Address(name)); }

    const std::string& File() const { return m_file; }

private:
    void* Address(const char* name) const;

    std::string m_file;
    void* m_handle = nullptr;
};

}  // namespace tess

// A member that holds the function the library's header declares as `name`, under that name:
// declared beside a SharedLibrary member `library`, after it.
#define TESS_LIBRARY_FUNCTION(library, name) decltype(&::name) name = (library).Function<decltype(::name)>(#name)

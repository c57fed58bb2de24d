// A system library opened when it is first needed rather than linked into the program: the
// dynamic linker then neither loads nor relocates it, nor what it brings, at every start. It
// stays open for the rest of the process. Or a library the process has loaded already (SDL's GL
// library), looked into while it is held.
#pragma once

#include <optional>
#include <string>

namespace tess {

class SharedLibrary {
public:
    // Opens the library by its file name ("libcurl.so.4"), with every symbol bound now; throws
    // an Error (NotSupported) that names it and says why when it cannot be opened.
    explicit SharedLibrary(std::string file);
    // The library of that file name if the process has loaded it, without loading it; nothing
    // when it has not. Held open while this lives, as long as whoever loaded it holds it.
    static std::optional<SharedLibrary> Loaded(std::string file);
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&&) = delete;
    SharedLibrary(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // The function of that name in the library; throws an Error (NotSupported) when it has none.
    template <class F> F* Function(const char* name) const { return reinterpret_cast<F*>(Address(name)); }
    // The same, or null where it has none.
    template <class F> F* Find(const char* name) const { return reinterpret_cast<F*>(Lookup(name)); }

    const std::string& File() const { return m_file; }

private:
    struct LoadedTag {};
    SharedLibrary(std::string file, void* handle, LoadedTag);
    void* Address(const char* name) const;
    void* Lookup(const char* name) const;

    std::string m_file;
    void* m_handle = nullptr;
    bool m_borrowed = false;  // looked into, not opened: let go with this
};

}  // namespace tess

// A member that holds the function the library's header declares as `name`, under that name:
// declared beside a SharedLibrary member `library`, after it.
#define TESS_LIBRARY_FUNCTION(library, name) decltype(&::name) name = (library).Function<decltype(::name)>(#name)

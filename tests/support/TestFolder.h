// The tests' scratch folders. Everything a test writes lies below the temporary folder ($TMPDIR)
// and is removed again, also when the test fails: a `TempDir` at the end of its scope, a
// `TestFolder` when the test process ends. A process forked by a test removes neither, as its
// parent still uses them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tess::test {

// A new, empty folder, removed with all it holds when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tessary")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (::getpid() == m_owner) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    pid_t m_owner = ::getpid();
};

// The folder of this test process: made before the tests run, so that children forked by a test
// find the same one, and removed when the process ends. The player's default folders (the
// folder-backed cloud, the pictures folder) lie in it too, so that no test writes into the home
// folder or meets another test's cloud.
struct ProcessFolder {
    TempDir dir{"tessary-" + std::to_string(::getpid())};
    ProcessFolder()
    {
        ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
    }
};
inline const ProcessFolder g_processFolder;

// The folder `name` in the folder of this test process, not yet made.
inline std::filesystem::path TestFolder(const std::string& name) { return g_processFolder.dir / name; }

// The baked package of the build under test; empty when the tests run outside the build, and the
// game then looks beside its program.
inline std::string BuiltPackage()
{
    const char* build = std::getenv("TESSARY_BUILD_DIR");
    return build ? (std::filesystem::path(build) / "package").string() : std::string();
}

}  // namespace tess::test

using tess::test::BuiltPackage;
using tess::test::TestFolder;

/*
 * Tests the file helpers on real folders: reading, writing and listing, the kind of error for each
 * failure, and that a write failing midway keeps the old contents. A full disk is produced in two
 * ways, by a replacement write function, which stays installed until it is set back to null, and
 * by a tiny tmpfs, skipped where mounting is refused.
 */
#include "engine/io/File.h"
#include "IoTestSupport.h"
#include "engine/core/Error.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
namespace fs = std::filesystem;

namespace {
// Exceptions other than Error pass through. If nothing is thrown, the failure is recorded and
// Framework returned, a kind that no test here expects.
ErrorKind KindOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no error";
    return ErrorKind::Framework;
}
}  // namespace

TEST(File, ReadsWritesListsAndDeletes)
{
    TempDir dir;
    File::CreateDirectories(dir / "a/b");
    File::WriteAtomic(dir / "a/b/x.txt", std::string_view("hello"));
    File::WriteAtomic(dir / "a/y.bin", Bytes{0, 1, 2});
    EXPECT_EQ(File::ReadText(dir / "a/b/x.txt"), "hello");
    EXPECT_EQ(File::ReadBytes(dir / "a/y.bin"), (Bytes{0, 1, 2}));
    EXPECT_TRUE(File::Exists(dir / "a/y.bin"));
    // Exists answers for files; a folder needs DirectoryExists.
    EXPECT_FALSE(File::Exists(dir / "a/b"));
    EXPECT_TRUE(File::DirectoryExists(dir / "a/b"));
    // Names come sorted and from one level: x.txt inside b is not listed.
    EXPECT_EQ(File::ListDirectory(dir / "a"), (std::vector<std::string>{"b", "y.bin"}));
    EXPECT_EQ(File::Size(dir / "a/y.bin"), 3);

    struct stat st{};
    ASSERT_EQ(::stat((dir / "a/y.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    File::WriteAtomic(dir / "a/y.bin", std::string_view("replaced"));
    EXPECT_EQ(File::ReadText(dir / "a/y.bin"), "replaced");
    File::Copy(dir / "a/y.bin", dir / "copy");
    EXPECT_EQ(File::ReadText(dir / "copy"), "replaced");
    EXPECT_TRUE(File::Delete(dir / "copy"));
    EXPECT_FALSE(File::Delete(dir / "copy"));
    // No temporaries are left behind.
    EXPECT_EQ(File::ListDirectory(dir / "a"), (std::vector<std::string>{"b", "y.bin"}));
}

TEST(File, FailuresHaveKinds)
{
    TempDir dir;
    EXPECT_EQ(KindOf([&] { File::ReadText(dir / "missing.txt"); }), ErrorKind::FileNotFound);
    EXPECT_EQ(KindOf([&] { File::ReadBytes(dir / "nofolder/x"); }), ErrorKind::DirectoryNotFound);
    EXPECT_EQ(KindOf([&] { File::ListDirectory(dir / "nofolder"); }), ErrorKind::DirectoryNotFound);
    EXPECT_EQ(KindOf([&] { File::WriteAtomic(dir / "nofolder/x", std::string_view("x")); }),
              ErrorKind::DirectoryNotFound);
    // The path exists but is a folder, and it is reported like a missing file.
    EXPECT_EQ(KindOf([&] { File::ReadText(dir.Path()); }), ErrorKind::FileNotFound);

    // Root ignores permission bits; drop to another user only where that is possible.
    File::CreateDirectories(dir / "locked");
    File::WriteAtomic(dir / "locked/secret", std::string_view("x"));
    ::chmod((dir / "locked").c_str(), 0);
    if (::geteuid() != 0) {
        // The folder has mode 0 at this point and gets 0700 back below, so that it can be removed
        // afterwards.
        EXPECT_EQ(KindOf([&] { File::ReadText(dir / "locked/secret"); }), ErrorKind::Access);
        EXPECT_EQ(KindOf([&] { File::WriteAtomic(dir / "locked/new", std::string_view("x")); }), ErrorKind::Access);
    }
    ::chmod((dir / "locked").c_str(), 0700);
}

TEST(File, AFullDiskIsAnIoErrorAndKeepsTheOldFile)
{
    TempDir dir;
    File::WriteAtomic(dir / "store.json", std::string_view("old contents"));
    int calls = 0;
    File::SetWriteFunction([&](int fd, const void* data, size_t size) -> ssize_t {
        // Takes 3 of the 100 bytes, so the writer has to continue with the rest and meets the
        // error on its second call, with a partly written temporary to clean up.
        if (++calls == 1) return ::write(fd, data, std::min<size_t>(size, 3));  // a short write first
        errno = ENOSPC;
        return -1;
    });
    EXPECT_EQ(KindOf([&] { File::WriteAtomic(dir / "store.json", std::string(100, 'n')); }), ErrorKind::IO);
    // Restores real writes before anything else uses them.
    File::SetWriteFunction(nullptr);
    EXPECT_EQ(File::ReadText(dir / "store.json"), "old contents");
    EXPECT_EQ(File::ListDirectory(dir.Path()), (std::vector<std::string>{"store.json"}));
}

TEST(File, AFullTmpfsIsAnIoErrorAndKeepsTheOldFile)
{
    TempDir dir;
    fs::path mnt = dir / "small";
    File::CreateDirectories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Locals are destroyed in reverse order, so the unmount happens before dir removes the folder
    // beneath it.
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount(p.c_str()); }
    } unmount{mnt};
    File::WriteAtomic(mnt / "store.json", std::string(20000, 'o'));
    // 100000 bytes exceed the 64 KB of the mount, while the first 20000 fit.
    std::string big(100000, 'n');
    EXPECT_EQ(KindOf([&] { File::WriteAtomic(mnt / "store.json", big); }), ErrorKind::IO);
    EXPECT_EQ(File::ReadText(mnt / "store.json"), std::string(20000, 'o'));
    EXPECT_EQ(File::ListDirectory(mnt), (std::vector<std::string>{"store.json"}));
}

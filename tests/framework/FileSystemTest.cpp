/*
 * Takes one container file through its life: created with fixed limits, filled until it refuses,
 * renamed in, closed and opened again for reading. Writes that don't fit return false, while a
 * path in use or a damaged file throws.
 */
#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(FileSystem, NamedFilesSurviveReopeningAndAFullContainerRefusesWrites)
{
    auto dir = TestFolder("container");
    std::filesystem::remove_all(dir);
    std::string path = (dir / "TextureFileSystem.dat").string();
    Node node;
    auto* fsc = node.AddComponent<FileSystemComponent>();
    // The limits are two files and three blocks.
    auto& fs = fsc->CreateFileSystem(path, FileSystemAccess::ReadWrite, 2, 3);
    EXPECT_TRUE(fs.WriteFile("a.png", AsBytes("alpha")));
    // The short file takes one block and this one two, so the container is now full by both
    // limits.
    EXPECT_TRUE(fs.WriteFile("b.png", AsBytes(std::string(5000, 'b'))));
    EXPECT_EQ(fs.BlockCount(), 3);
    EXPECT_FALSE(fs.WriteFile("c.png", AsBytes("c"))) << "no file left";
    // The larger content needs two blocks and the file has one, with none free. The short rewrite
    // that follows still fits.
    EXPECT_FALSE(fs.WriteFile("a.png", AsBytes(std::string(5000, 'a')))) << "no block left";
    EXPECT_TRUE(fs.WriteFile("a.png", AsBytes("ALPHA")));
    EXPECT_TRUE(fs.RenameFile("a.png", "z.png"));
    // The container at this path is still open.
    EXPECT_THROW(fsc->CreateFileSystem(path, FileSystemAccess::ReadWrite, 1, 1), Error);
    fsc->DestroyFileSystem(fs);

    auto& again = fsc->LoadFileSystem(path, FileSystemAccess::Read);
    EXPECT_EQ(again.MaxFileCount(), 2);
    EXPECT_EQ(again.GetAllFileNames(), (std::vector<std::string>{"b.png", "z.png"}));
    auto z = again.ReadFile("z.png");
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(std::string(z->begin(), z->end()), "ALPHA");
    EXPECT_FALSE(again.ReadFile("a.png").has_value());
    EXPECT_FALSE(again.WriteFile("n", AsBytes("x"))) << "opened read-only";
    fsc->DestroyFileSystem(again);

    // A damaged container is refused, not half-read.
    auto bytes = File::ReadBytes(path);
    // Cuts ten bytes off the end, so the container is shorter than when it was closed.
    bytes.resize(bytes.size() - 10);
    File::WriteAtomic(path, bytes);
    EXPECT_THROW(fsc->LoadFileSystem(path, FileSystemAccess::ReadWrite), Error);
    File::WriteAtomic(path, std::string_view("not a container"));
    EXPECT_THROW(fsc->LoadFileSystem(path, FileSystemAccess::ReadWrite), Error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tess

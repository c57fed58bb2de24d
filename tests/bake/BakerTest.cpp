/*
 * Runs whole bakes in scratch folders and checks the files they leave and the errors they raise.
 * The fixture supplies the options and two small jobs and counts how often their functions run.
 * Every bake gets a Baker of its own, and those made from one fixture share its folders, so that a
 * later bake meets what the earlier one left on disk. The last test bakes part of the real content
 * twice in separate folders and compares the two version lists; it needs TESSARY_SOURCE_DIR to be
 * set.
 */
#include "bake/Baker.h"
#include "bake/Hash.h"
#include "bake/Pictures.h"
#include "bake/Pieces.h"
#include "bake/Sounds.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    test::TempDir dir;
    // The runs of both jobs together, over every Baker made from this fixture.
    std::atomic<int> runs{0};

    BakeOptions Options() const
    {
        return {dir.Path() / "content", dir.Path() / "out", dir.Path() / "server", {}, 3, true};
    }
    // Two jobs: one reads a content file, one shares its bytes with another key.
    void AddJobs(Baker& baker)
    {
        // Captured by value below, because the function runs later, inside Run, when this local is
        // gone. The fixture itself is captured by pointer and must outlive the baker.
        fs::path input = dir.Path() / "content" / "a.txt";
        baker.Add({"a", {input}, "", [this, input] {
                       ++runs;
                       return std::vector<Asset>{{"Assets/A.txt", "Base", ReadFile(input)},
                                                 {"Assets/Same.png", "pic", "shared"}};
                   }});
        // The bytes equal those of Assets/Same.png above, so both keys must end at one stored
        // file. With no input files, this job must stay idle when a.txt changes.
        baker.Add({"b", {}, "v1", [this] {
                       ++runs;
                       return std::vector<Asset>{{"Assets/B.png", "pic", "shared"}};
                   }});
    }
};

TEST(Baker, StoresByContentSkipsUnchangedAndWritesTheServerTree)
{
    Fixture f;
    WriteFileAtomic(f.dir.Path() / "content" / "a.txt", "one");
    VersionList first;
    {
        Baker baker(f.Options());
        f.AddJobs(baker);
        first = baker.Run();
    }
    EXPECT_EQ(f.runs, 2);
    // Entries are counted by key, not by content: three keys over two distinct contents, "one" and
    // "shared".
    ASSERT_EQ(first.Entries().size(), 3u);
    EXPECT_EQ(first.Find("Assets/B.png")->file, first.Find("Assets/Same.png")->file);
    EXPECT_EQ(ReadFile(f.dir.Path() / "out" / first.Find("Assets/A.txt")->file), "one");
    std::string listBytes = ReadFile(f.dir.Path() / "out" / "VersionList.txt");
    EXPECT_EQ(VersionList::Parse(listBytes), first);

    fs::path platform = f.dir.Path() / "server" / "Android";
    VersionInfo info = VersionInfo::FromJson(Json::Parse(ReadFile(platform / "AssetsVersion.txt")));
    // The length is taken from the package's list, the hash from the server's own copy.
    EXPECT_EQ(info.VersionListLength, static_cast<int>(listBytes.size()));
    EXPECT_EQ(info.VersionListHashCode, VersionList::HashCode(ReadFile(platform / "VersionList.txt")));
    EXPECT_EQ(info.InternalResourceVersion, first.internalResourceVersion);
    EXPECT_TRUE(fs::is_regular_file(platform / first.Find("Assets/B.png")->file));

    // Nothing changed: nothing runs and the list is the same bytes.
    {
        Baker baker(f.Options());
        f.AddJobs(baker);
        baker.Run();
        // Counts for this Baker alone, where the fixture's counter goes on from the first bake.
        EXPECT_EQ(baker.RanCount(), 0);
    }
    EXPECT_EQ(ReadFile(f.dir.Path() / "out" / "VersionList.txt"), listBytes);

    // A changed input reruns only its job; the old file is gone from both trees.
    std::string oldFile(first.Find("Assets/A.txt")->file);
    // As long as the old text, three bytes, so a comparison of sizes alone would miss the change.
    WriteFileAtomic(f.dir.Path() / "content" / "a.txt", "two");
    Baker baker(f.Options());
    f.AddJobs(baker);
    VersionList second = baker.Run();
    EXPECT_EQ(baker.RanCount(), 1);
    EXPECT_NE(second.internalResourceVersion, first.internalResourceVersion);
    EXPECT_FALSE(fs::exists(f.dir.Path() / "out" / oldFile));
    EXPECT_FALSE(fs::exists(platform / oldFile));
}

TEST(Baker, AFailedJobOrAClashingKeyFailsTheBake)
{
    Fixture f;
    Baker failing(f.Options());
    // The return type has to be written out: a body that only throws would make the lambda return
    // void.
    failing.Add({"bad", {}, "", []() -> std::vector<Asset> { Throw(ErrorKind::Format, "levels.tsv:7", "bad date"); }});
    try {
        failing.Run();
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.Message()).find("levels.tsv:7: bad date"), std::string::npos);
    }

    Baker clash(f.Options());
    // Both jobs can be added, since the keys appear only in what their functions return; the clash
    // comes out in Run.
    clash.Add({"x", {}, "", [] { return std::vector<Asset>{{"Assets/K", "Base", "1"}}; }});
    clash.Add({"y", {}, "", [] { return std::vector<Asset>{{"Assets/K", "Base", "2"}}; }});
    EXPECT_THROW(clash.Run(), Error);
}

}  // namespace

namespace {

// The encoders behind the package (PNG, JPEG, WAV, MP3) give the same bytes in two separate bakes.
TEST(Baker, TwoBakesOfTheSameContentGiveTheSameBytes)
{
    fs::path content = fs::path(std::getenv("TESSARY_SOURCE_DIR")) / "content";
    std::string lists[2];
    for (int run = 0; run < 2; ++run) {
        // Output and cache are new for each run, so the second bake can reuse nothing of the
        // first.
        test::TempDir dir;
        Baker baker({content, dir.Path() / "out", {}, dir.Path() / "cache", 4, true});
        PictureList pictures = ReadPictureList(content / "pictures.tsv");
        pictures.rows.resize(std::min<size_t>(pictures.rows.size(), 2));
        AddPictureJobs(baker, pictures, content / "pictures.tsv");
        AddPieceJobs(baker, pictures);
        std::string music;
        AddSoundJobs(baker, music);
        baker.Run();
        lists[run] = ReadFile(dir.Path() / "out" / "VersionList.txt");
    }
    // Files are stored by content, so an output that differed would show as a difference between
    // the lists.
    EXPECT_EQ(lists[0], lists[1]);
    // Guards against an empty success: two bakes that made no music would agree as well.
    EXPECT_NE(lists[0].find("Assets/Music/"), std::string::npos);
}

}  // namespace

/*
 * Sets entries in memory, writes them as text, parses that text back and compares the two, then
 * reads a package's list file through a cache that readers share. Writing and parsing are held to
 * be exact inverses, so several checks compare whole texts instead of single fields. Text that
 * breaks the format must raise an error naming the offending line. The cached reads go through one
 * file that is rewritten step by step, so the steps of that last test depend on their order.
 */
#include "framework/resource/VersionList.h"
#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace tess;

namespace {

// Sixty-four lowercase hex digits, a digest the parser accepts. The refusal cases swap in 64 'G's,
// which keep the length and break only the alphabet.
const std::string Digest(64, 'a');

TEST(VersionList, WritesSortedAndReadsBack)
{
    VersionList list;
    list.internalResourceVersion = 7;
    // The keys go in as b, a, b, so sorted output cannot come from insertion order. Both keys name
    // the same file and digest, which the list allows: only the key has to be unique.
    list.Set({"Assets/b.png", "files/aa/" + Digest, 10, Digest, "b"});
    list.Set({"Assets/a.png", "files/aa/" + Digest, 10, Digest, "a"});
    list.Set({"Assets/b.png", "files/aa/" + Digest, 12, Digest, "b"});  // replaces

    // Three sets but two distinct keys. The second set of b overwrote the first, so its length is
    // 12 and not 10.
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].key, "Assets/a.png");
    EXPECT_EQ(list.Find("Assets/b.png")->length, 12);
    EXPECT_EQ(list.Find("Assets/c.png"), nullptr);
    EXPECT_EQ(list.Groups(), (std::vector<std::string>{"a", "b"}));

    std::string text = list.Write();
    VersionList back = VersionList::Parse(text);
    EXPECT_EQ(back, list);
    // Writing the parsed list must give the same bytes, so a list has one text form however it was
    // built.
    EXPECT_EQ(back.Write(), text);
}

// A list holds its entries' text itself: what it was given may go, and a copy, a list moved from
// and an entry set again from the list's own view keep every entry whole.
TEST(VersionList, EntriesOwnTheirTextThroughCopiesMovesAndReplacements)
{
    // A digest unlike Digest, so text mixed up between entries would show in the comparisons.
    const std::string other(64, 'b');
    VersionList list;
    {
        // Both strings end with this block. An entry that only pointed at them would dangle by the
        // time the list is read below.
        std::string key = "Assets/" + std::string(40, 'k') + ".png", group = "Pictures";
        list.Set(VersionEntry{key, "files/aa/" + Digest, 1, Digest, group});
        list.Set(VersionEntry{"Assets/odd.png", "elsewhere/odd", 2, other, group});
        // Each entry carries 18 + 73 + 64 + 4 = 159 characters of key, file, digest and group,
        // about 318,000 over the loop.
        for (int i = 0; i < 2000; ++i)  // more text than one of the list's blocks
            list.Set(VersionEntry{fmt::format("Assets/n/{:05}.png", i), "files/bb/" + other, i, other, "Base"});
    }
    // The pointer leads into the list, so it is read only before the next Set; the view is copied
    // out first.
    const VersionEntryView* odd = list.Find("Assets/odd.png");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Owned(), (VersionEntry{"Assets/odd.png", "elsewhere/odd", 2, other, "Pictures"}));
    EXPECT_EQ(list.Find("Assets/n/01999.png")->Owned(),
              (VersionEntry{"Assets/n/01999.png", "files/bb/" + other, 1999, other, "Base"}));
    // The reference text for the rest of the test, taken while the odd entry's length is 2. It is
    // changed to 3 and set back to 2 below, so the text must come out the same.
    std::string text = list.Write();

    // Set again from its own view, with a new length: the view's text is read before it is replaced.
    VersionEntryView again = *odd;
    again.length = 3;
    list.Set(again);
    EXPECT_EQ(list.Find("Assets/odd.png")->Owned(),
              (VersionEntry{"Assets/odd.png", "elsewhere/odd", 3, other, "Pictures"}));
    list.Set(VersionEntryView{"Assets/odd.png", "elsewhere/odd", 2, other, "Pictures"});
    EXPECT_EQ(list.Write(), text);

    // Held on the heap so that it can be destroyed while the lists made from it are still in use.
    auto copy = std::make_unique<VersionList>(list);
    VersionList assigned;
    assigned = *copy;
    VersionList moved = std::move(*copy);
    copy->Set(VersionEntry{"Assets/after.png", "files/cc/" + other, 4, other, "Late"});  // reused after the move
    // One entry, not the 2002 it had: the move left nothing behind that a later Set would add to.
    EXPECT_EQ(copy->Entries().size(), 1u);
    // With the source gone, text that the moved or the assigned list still shared with it would be
    // lost, and the writes below would differ.
    copy.reset();
    EXPECT_EQ(moved.Write(), text);
    EXPECT_EQ(assigned.Write(), text);
    EXPECT_EQ(moved, list);
    EXPECT_EQ(VersionList::Parse(text).Write(), text);
}

TEST(VersionList, RefusesMalformedOrUnsafeLists)
{
    std::string head = "TessaryVersionList\t1\nInternalResourceVersion\t3\n";
    // Builds one line of five tab-separated fields that is valid by default, so a case spoils just
    // the field it passes. An empty sha stands for Digest.
    auto entry = [&](std::string key, std::string file, std::string length = "5", std::string sha = "") {
        return key + "\t" + file + "\t" + length + "\t" + (sha.empty() ? Digest : sha) + "\tg\n";
    };
    struct Case {
        std::string text;
        std::string line;
    };
    std::vector<Case> cases = {
        {"", "line 1"},
        {"something else\n", "line 1"},
        {"TessaryVersionList\t1\n", "line 1"},
        {head + entry("Assets/x.png", "../x"), "line 3"},
        {head + entry("../x", "files/x"), "line 3"},
        {head + entry("Assets/x.png", "/etc/passwd"), "line 3"},
        {head + entry("Assets/x.png", "files/./x"), "line 3"},
        {head + entry("Assets/x.png", "files\\..\\x"), "line 3"},
        {head + entry("Assets/x.png", "files//x"), "line 3"},
        {head + entry("Assets/x.png", "files/x", "-1"), "line 3"},
        {head + entry("Assets/x.png", "files/x", "5", std::string(64, 'G')), "line 3"},
        {head + entry("Assets/b", "files/x") + entry("Assets/a", "files/x"), "line 4"},
        {head + "Assets/x\tfiles/x\t5\n", "line 3"},
        {head + "Assets/x\tfiles/x\t5\t" + Digest + "\tg\tmore\n", "line 3"},
        {head + entry("Assets/x.png", "files/c:x"), "line 3"},
        {head + entry("Assets/x\x7f.png", "files/x"), "line 3"},
        {head + entry("Assets/x.png", "files/\x01x"), "line 3"},
        // Cut short just before its last line's end: the entry would still read whole.
        {head + entry("Assets/x.png", "files/aa/x").substr(0, entry("Assets/x.png", "files/aa/x").size() - 1),
         "line 3: truncated"},
    };
    for (auto& c : cases) {
        try {
            VersionList::Parse(c.text, "list");
            // Reached only if Parse returned. It records the failure and goes on, so one run shows
            // every text that was wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            EXPECT_NE(e.Message().find(c.line), std::string::npos) << e.Message();
        }
    }
    // The same head and builder with sound values must parse, which shows that the refusals above
    // come from the spoiled part.
    EXPECT_NO_THROW(VersionList::Parse(head + entry("Assets/x.png", "files/aa/x")));
}

TEST(VersionList, RecordAndHashCode)
{
    VersionInfo info;
    info.InternalResourceVersion = 4;
    info.VersionListLength = 100;
    info.VersionListHashCode = VersionList::HashCode("123456789");
    // The top bit of this value is set, so as a signed 32-bit number it reads -873187034. The cast
    // compares the bits, and the JSON round trip below has to carry them unchanged.
    EXPECT_EQ(static_cast<uint32_t>(info.VersionListHashCode), 0xCBF43926u);  // the CRC-32 check value
    VersionInfo back = VersionInfo::FromJson(Json::Parse(info.ToJson().Dump()));
    EXPECT_EQ(back.InternalResourceVersion, 4);
    EXPECT_EQ(back.VersionListHashCode, info.VersionListHashCode);
    // A record without the field reads as not forcing an update, instead of failing.
    EXPECT_FALSE(VersionInfo::FromJson(Json::Parse("{}")).ForceUpdateGame);
}

TEST(VersionList, APackageListIsReadOnceUntilItsFileChanges)
{
    tess::test::TempDir dir;
    auto file = dir / "VersionList.txt";
    EXPECT_EQ(VersionList::ReadPackage(file), nullptr) << "no file, no list";

    VersionList list;
    list.Set({"Assets/a.png", "files/aa/" + Digest, 10, Digest, "a"});
    File::WriteAtomic(file, list.Write(), 0644);
    // Written a while ago, as a package's list is.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10));
    auto first = VersionList::ReadPackage(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, list);
    // Compares pointers, not contents: the second call must hand back the very list of the first.
    EXPECT_EQ(VersionList::ReadPackage(file), first) << "the same list for every reader";

    list.Set({"Assets/b.png", "files/aa/" + Digest, 12, Digest, "b"});
    File::WriteAtomic(file, list.Write(), 0644);
    auto second = VersionList::ReadPackage(file);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, list) << "a rewritten file is read again";
    EXPECT_EQ(first->Entries().size(), 1u) << "a reader keeps the list it had";

    // Rewritten at the same size in the tick it was read in, keeping its time: read again too.
    auto time = std::filesystem::last_write_time(file);
    list.Set({"Assets/b.png", "files/bb/" + Digest, 12, Digest, "b"});
    File::WriteAtomic(file, list.Write(), 0644);
    std::filesystem::last_write_time(file, time);
    auto third = VersionList::ReadPackage(file);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(*third, list) << "a list rewritten at the same size and time was not read again";

    // Written ahead of a clock put back since: a change made now would leave an earlier time, so
    // the list is read once, not at every look.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    auto ahead = VersionList::ReadPackage(file);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(*ahead, list);
    EXPECT_EQ(VersionList::ReadPackage(file), ahead) << "a list ahead of the clock is read again at every look";

    // Only the first line, which Parse refuses. The second call must throw as well: neither the
    // failure nor the good list read before may be served in its place.
    File::WriteAtomic(file, "TessaryVersionList\t1\n", 0644);
    EXPECT_THROW(VersionList::ReadPackage(file), Error);
    EXPECT_THROW(VersionList::ReadPackage(file), Error) << "a list that failed is not kept";
}

}  // namespace

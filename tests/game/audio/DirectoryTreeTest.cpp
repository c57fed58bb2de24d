/*
 * Feeds hand-built CDN listings to SoundDirFileDeSerializer and checks the tree that comes back.
 * Dir and File make entries whose paths lie below kRoot, and Names flattens one level of the
 * result so that order can be compared at a glance. One test covers a full listing with its
 * sorting, links and times, the other covers listings that give no tree or an empty one.
 */
#include "game/audio/SoundDirFileDeSerializer.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

using namespace Rizuvuvidi::AudioPlugin::Runtime;
using tess::Json;

namespace {

const std::string kRoot = "SoundProjects/Corvane1/TestDemo/Sound";

// The name is what follows the last slash: "UI/Buttons" gives "Buttons", with the full path below
// kRoot beside it.
Json Dir(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return Json{{"name", slash == std::string::npos ? relative : relative.substr(slash + 1)},
                {"path", kRoot + "/" + relative}};
}
Json File(const std::string& relative, const std::string& modified = "")
{
    const auto slash = relative.rfind('/');
    return Json{{"name", slash == std::string::npos ? relative : relative.substr(slash + 1)},
                {"path", kRoot + "/" + relative},
                {"size", 42},
                {"modifiedTime", modified}};
}

// A node without a child list and one with an empty list both give an empty result, so the tests
// check that difference on children itself.
std::vector<std::string> Names(const DirNode& node)
{
    std::vector<std::string> out;
    if (node.children)
        for (auto& c : *node.children) out.push_back(c->name);
    return out;
}

TEST(DirectoryTreeTest, ListingBecomesASortedTreeWithoutTheConfigurationFiles)
{
    Json dirs = Json::Array();
    // "UI/Buttons" comes before its parent "UI", so the tree can't depend on parents being listed
    // first. "Lost/Deep" has no entry for "Lost", and the names expected below show that neither
    // it nor its file reaches the root.
    for (auto d : {"UI/Buttons", "UI", "b", "a", "Ärger", "B", "ärger", "Lost/Deep"}) dirs.Push(Dir(d));
    dirs.Push(Json{{"name", "Sound"}, {"path", kRoot}});  // the listed folder itself
    Json files = Json::Array();
    files.Push(File("UI/a.wav", "2027-03-07T10:00:00Z"));
    files.Push(File("UI/Buttons/b.ogg"));
    files.Push(File("c.mp3", "not a time"));
    files.Push(File("SoundGroupConfigs.json"));
    files.Push(File("SoundAssetConfigs.json"));
    files.Push(File("Lost/Deep/x.wav"));
    const Json listing{{"path", kRoot}, {"directories", dirs}, {"files", files}};

    auto tree = SoundDirFileDeSerializer::DeserializeNewFormat(listing.Dump());
    ASSERT_TRUE(tree);
    const DirNode& root = *tree->root;
    EXPECT_EQ(root.name, "Sound");
    EXPECT_EQ(root.relativePath, "");
    // Case is ignored first, beyond ASCII too; then a lower-case letter comes before its capital.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "B", "UI", "ärger", "Ärger", "c.mp3"}));

    // Index 3 is "UI", because directories sort before files and "a", "b" and "B" precede it. By
    // the same order, index 6 below is "c.mp3".
    const DirNode& ui = *(*root.children)[3];
    EXPECT_TRUE(ui.isDir);
    EXPECT_EQ(ui.parent, &root);
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Buttons", "a.wav"}));
    const DirNode& wav = *(*ui.children)[1];
    EXPECT_EQ(wav.relativePath, "UI/a.wav");
    EXPECT_FALSE(wav.children);
    EXPECT_EQ(wav.size, 42);
    // Seconds since 1970 in UTC for 2027-03-07T10:00:00Z. An empty or unreadable time gives 0, as
    // the checks below show.
    EXPECT_EQ(wav.mtime, 1'804'413'600);
    const DirNode& buttons = *(*ui.children)[0];
    EXPECT_EQ((*buttons.children)[0]->relativePath, "UI/Buttons/b.ogg");
    EXPECT_EQ((*buttons.children)[0]->mtime, 0);
    EXPECT_EQ((*root.children)[6]->mtime, 0);
    EXPECT_TRUE((*root.children)[0]->children->empty());  // an empty directory has a list
}

// The last listing has a file whose path "S" is not below the listed folder. That one entry costs
// the whole tree, whereas an entry with an unlisted parent is merely left out.
TEST(DirectoryTreeTest, UnreadableListingsGiveNoTree)
{
    for (const std::string text :
         {"", "null", "{broken", R"({"directories": []})", "[1, 2]",
          R"({"path": "SoundProjects/Corvane1/TestDemo/Sound", "files": [{"name": "x", "path": "S"}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SoundDirFileDeSerializer::DeserializeNewFormat(text));
    }
    // A null directory list and an absent file list both count as empty. The trailing slash leaves
    // nothing after it, so the root's name is empty.
    auto empty = SoundDirFileDeSerializer::DeserializeNewFormat(R"({"path": "a/b/", "directories": null})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->root->name, "");
    EXPECT_TRUE(empty->root->children->empty());
}

}  // namespace

/*
 * Bakes small settings and form layouts from a scratch folder and checks what reaches the package.
 * Wrongly shaped settings must fail the bake with the file named, and good ones must arrive byte
 * for byte. Forms get their key from the file name alone, so two files of one name are refused.
 * The mirroring of layouts is called directly, without a Baker.
 */
#include "bake/Settings.h"
#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;
namespace fs = std::filesystem;

namespace {

TEST(Settings, TheConfigAndTheABTestsMustHaveTheirShapeAndGoIntoThePackage)
{
    test::TempDir dir;
    // Adds the jobs and runs them with a new Baker on each call, so it sees the files as they
    // stand at that moment, and an error from either step reaches the caller.
    auto bake = [&] {
        Baker baker({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
        AddSettingJobs(baker);
        return baker.Run();
    };
    auto fails = [&](const char* file, const char* why) {
        try {
            bake();
            ADD_FAILURE() << why;
        } catch (const Error& e) {
            EXPECT_NE(e.Message().find(file), std::string::npos) << e.Message();
        }
    };
    // The tests' list is valid while the config is wrong, and the config is put right before the
    // list is spoilt, so each failure can have only one cause.
    WriteFileAtomic(dir.Path() / "content" / "abtests.json", "[]");
    WriteFileAtomic(dir.Path() / "content" / "config.json", "[1, 2]");
    fails("config.json", "an array is no config");
    WriteFileAtomic(dir.Path() / "content" / "config.json", R"({"Support": {"Mailbox": "a@b"}})");
    // Valid JSON of the wrong shape: an object where a list is needed.
    WriteFileAtomic(dir.Path() / "content" / "abtests.json", R"({"key": "a test, not a list"})");
    fails("abtests.json", "the A/B tests are a list");
    WriteFileAtomic(dir.Path() / "content" / "abtests.json", R"([{"key": "Tray"}])");
    VersionList list = bake();
    auto* entry = list.Find(PackageKeys::Config);
    ASSERT_TRUE(entry);
    // The very text of the source, spacing included, not the JSON written out again.
    EXPECT_EQ(ReadFile(dir.Path() / "out" / entry->file), R"({"Support": {"Mailbox": "a@b"}})");
    // This entry is there although the content folder has only the two files written above.
    EXPECT_NE(list.Find(PackageKeys::DefaultConfig), nullptr);
    auto* tests = list.Find("Assets/Configs/ABTestConfig.json");
    ASSERT_TRUE(tests);
    EXPECT_EQ(ReadFile(dir.Path() / "out" / tests->file), R"([{"key": "Tray"}])");
}

TEST(Settings, FormLayoutsAreAssetsOfTheFormsName)
{
    test::TempDir dir;
    WriteFileAtomic(dir.Path() / "content" / "layouts" / "forms" / "menus" / "UIExitForm.xml", "<Form/>");
    Baker baker({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
    AddFormJobs(baker);
    VersionList list = baker.Run();
    // The subfolder "menus" leaves no trace in the key.
    auto* entry = list.Find("Assets/UI/UIForms/UIExitForm.prefab");
    ASSERT_TRUE(entry);
    EXPECT_EQ(ReadFile(dir.Path() / "out" / entry->file), "<Form/>");

    WriteFileAtomic(dir.Path() / "content" / "layouts" / "forms" / "UIExitForm.xml", "<Form/>");
    Baker again({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
    // Thrown while the jobs are being added, before any Run; the layout in "menus" is still there
    // and would have the same key.
    EXPECT_THROW(AddFormJobs(again), Error) << "two layouts of one name";
}

TEST(Settings, LayoutsAreMirroredExactly)
{
    test::TempDir dir;
    fs::path from = dir.Path() / "layouts", to = dir.Path() / "out" / "Layouts";
    WriteFileAtomic(from / "Theme.xml", "<Theme/>");
    WriteFileAtomic(from / "forms" / "A.xml", "<Node/>");
    // Stands only in the target, as a layout left from an earlier bake would, so copying alone
    // wouldn't pass.
    WriteFileAtomic(to / "Old.xml", "<Node/>");
    MirrorLayouts(from, to);
    EXPECT_EQ(ReadFile(to / "forms" / "A.xml"), "<Node/>");
    EXPECT_TRUE(fs::exists(to / "Theme.xml"));
    EXPECT_FALSE(fs::exists(to / "Old.xml")) << "a layout removed from the content goes from the package";
}

}  // namespace

#include "bake/Settings.h"
#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace tess::bake;
namespace fs = std::filesystem;

namespace {

TEST(Settings, TheConfigMustBeAnObjectAndGoesIntoThePackage)
{
    test::TempDir dir;
    auto bake = [&] {
        Baker baker({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
        AddSettingJobs(baker);
        return baker.Run();
    };
    WriteFileAtomic(dir.Path() / "content" / "config.json", "[1, 2]");
    try {
        bake();
        ADD_FAILURE() << "an array is no config";
    } catch (const Error& e) {
        EXPECT_NE(e.Message().find("config.json"), std::string::npos) << e.Message();
    }
    WriteFileAtomic(dir.Path() / "content" / "config.json", R"({"Support": {"Mailbox": "a@b"}})");
    VersionList list = bake();
    auto* entry = list.Find(PackageKeys::Config);
    ASSERT_TRUE(entry);
    EXPECT_EQ(ReadFile(dir.Path() / "out" / entry->file), R"({"Support": {"Mailbox": "a@b"}})");
    EXPECT_NE(list.Find(PackageKeys::DefaultConfig), nullptr);
}

TEST(Settings, FormLayoutsAreAssetsOfTheFormsName)
{
    test::TempDir dir;
    WriteFileAtomic(dir.Path() / "content" / "layouts" / "forms" / "menus" / "UIExitForm.xml", "<Form/>");
    Baker baker({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
    AddFormJobs(baker);
    VersionList list = baker.Run();
    auto* entry = list.Find("Assets/UI/UIForms/UIExitForm.prefab");
    ASSERT_TRUE(entry);
    EXPECT_EQ(ReadFile(dir.Path() / "out" / entry->file), "<Form/>");

    WriteFileAtomic(dir.Path() / "content" / "layouts" / "forms" / "UIExitForm.xml", "<Form/>");
    Baker again({dir.Path() / "content", dir.Path() / "out", {}, {}, 1, true});
    EXPECT_THROW(AddFormJobs(again), Error) << "two layouts of one name";
}

TEST(Settings, LayoutsAreMirroredExactly)
{
    test::TempDir dir;
    fs::path from = dir.Path() / "layouts", to = dir.Path() / "out" / "Layouts";
    WriteFileAtomic(from / "Theme.xml", "<Theme/>");
    WriteFileAtomic(from / "forms" / "A.xml", "<Node/>");
    WriteFileAtomic(to / "Old.xml", "<Node/>");
    MirrorLayouts(from, to);
    EXPECT_EQ(ReadFile(to / "forms" / "A.xml"), "<Node/>");
    EXPECT_TRUE(fs::exists(to / "Theme.xml"));
    EXPECT_FALSE(fs::exists(to / "Old.xml")) << "a layout removed from the content goes from the package";
}

}  // namespace

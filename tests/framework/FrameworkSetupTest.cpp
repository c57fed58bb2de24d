/*
 * Builds the whole set of framework components from a config path and a package path, then looks
 * them up through Framework. The config decides the resource mode: with a server named it is
 * Updatable, without one Package.
 */
#include "framework/base/FrameworkSetup.h"
#include "Frames.h"
#include "engine/io/File.h"
#include "framework/base/BaseComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(FrameworkSetup, EveryBuiltInComponentCanBeCollectedAndTheConfigNamesTheServer)
{
    auto dir = TestFolder("setup");
    std::filesystem::create_directories(dir);
    // Set before the components are made, so that what they store goes to the test's folder.
    Framework::SetPersistentDataPath(dir.string());
    // "{0}" in the address is filled with the platform folder, here "Android".
    File::WriteAtomic(dir / "config.json", R"({"ResourceServers": ["http://127.0.0.1:9/{0}/"], "ArchiveKey": "k"})");
    {
        // The block ends the scene, and with it the components, so the lookup after it must find
        // nothing.
        test::Frames frames;
        AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {dir / "config.json", dir / "package"});
        frames.Step();
        EXPECT_GE(Framework::Components().size(), 15u);
        ASSERT_NE(Framework::Get<ResourceComponent>(), nullptr);
        EXPECT_EQ(Framework::Get<ResourceComponent>()->Mode(), ResourceMode::Updatable);
        EXPECT_EQ(Framework::Get<ResourceComponent>()->UpdatePrefixUri(), "http://127.0.0.1:9/Android/");
        EXPECT_EQ(Framework::Get<ConfigComponent>()->GetString("ArchiveKey"), "k");
        EXPECT_TRUE(Framework::Get<SoundComponent>()->HasSoundGroup("UISound"));
        EXPECT_NE(Framework::Get<UIComponent>(), nullptr);
        EXPECT_FALSE(Framework::Get<BaseComponent>()->EditorResourceMode());
    }
    EXPECT_EQ(Framework::Get<UIComponent>(), nullptr) << "gone with the scene";

    test::Frames frames;
    // An empty config path, and the package folder was never made, so no server is named.
    AddFrameworkComponents(frames.Root(), {{}, dir / "package"});
    EXPECT_EQ(Framework::Get<ResourceComponent>()->Mode(), ResourceMode::Package) << "no server named";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tess

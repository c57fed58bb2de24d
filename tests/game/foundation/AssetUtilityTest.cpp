/*
 * Pins the exact strings that the path builders return, so a changed folder, prefix or extension
 * shows up here before a load fails at run time. Builders that work from their arguments alone are
 * checked without any scene. The table and level server paths also read settings from the builtin
 * data component, so their test puts one into the GameEntry global first and clears it at the end.
 */
#include "game/foundation/AssetUtility.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include "engine/core/Error.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

using Tessary2::AssetUtility;

namespace {

TEST(AssetUtilityTest, LevelPicturesShareTheirGroupsFolder)
{
    // The group is the name without its last dash and number: mz2-landmarks-113 gives the folder
    // mz2-landmarks. Cutting at the first dash would give mz2.
    EXPECT_EQ(AssetUtility::GetLevelTextureAsset("mz2-landmarks-113"),
              "Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png");
    EXPECT_EQ(AssetUtility::GetLevelIconAsset("mz2-landmarks-113"),
              "Assets/LevelIcons/mz2-landmarks/icon-mz2-landmarks-113.png");
    // Souvenirs get no group folder, yet a name without a dash is still refused below.
    EXPECT_EQ(AssetUtility::GetJourneySouvenirsAsset("cup-3"), "Assets/JourneySouvenirs/cup-3.png");
    // Taking the addresses in one list works only while the three functions keep the same
    // signature.
    for (auto* path : {&AssetUtility::GetLevelTextureAsset, &AssetUtility::GetLevelIconAsset,
                       &AssetUtility::GetJourneySouvenirsAsset})
        EXPECT_THROW(path("nogroup"), tess::Error);
}

TEST(AssetUtilityTest, Templates)
{
    struct Case {
        std::string got, want;
    };
    // The cases are built before the loop starts, so a builder that throws ends the test before
    // any comparison.
    for (auto& c : {
             Case{AssetUtility::GetPuzzleOutlinesPath(100),
                  "Assets/UI/UISprites/jigsawPieceMask/Outlines_ABTest/PuzzleOutline100.png"},
             Case{AssetUtility::GetPuzzleGeneratorPath(8), "Assets/PuzzleGenerators/Generator_8x8.prefab"},
             Case{AssetUtility::GetChallengeTrophyPath(12), "Assets/ChallengeTrophy/trophy_12.png"},
             Case{AssetUtility::GetFramesIconPath("gold"), "Assets/CompletedFrames/gold_icon.png"},
             Case{AssetUtility::GetLevelTemplateTextureAsset("a"), "Assets/LevelTemplateArt/template-a.png"},
             Case{AssetUtility::GetConfigAsset("c", true), "Assets/Configs/c.bytes"},
             Case{AssetUtility::GetConfigAsset("c", false), "Assets/Configs/c.txt"},
             Case{AssetUtility::GetUISoundAsset("click", "ogg"), "Assets/UISounds/click.ogg"},
             Case{AssetUtility::GetMusicAsset("m"), "Assets/Music/m.mp3"},
             Case{AssetUtility::GetAdConfigAsset("ALL"), "Assets/AdConfigs/ALL.json"},
         })
        EXPECT_EQ(c.got, c.want);
}

}  // namespace

namespace {

TEST(AssetUtilityTest, PathsThatDependOnTheBuild)
{
    tess::test::Frames frames;
    auto* builtin = frames.Root().CreateChild("Builtin")->AddComponent<Tessary2::BuiltinDataComponent>();
    Tessary2::GameEntry::BuiltinData = builtin;
    // Levels is listed as packed and asked for with true, which gives the packed folder and
    // .bytes; Frames is neither and gives the plain folder and .txt.
    builtin->SetPackedDataTables({"Levels"});
    builtin->GetBuildInfo().LevelAssetServerUrl = "http://127.0.0.1:8000";
    EXPECT_EQ(AssetUtility::GetDataTableAsset("Levels", true), "Assets/DataTables_Packed/Levels.bytes");
    EXPECT_EQ(AssetUtility::GetDataTableAsset("Frames", false), "Assets/DataTables/Frames.txt");
    // Both Assets/ parts drop out, the leading one and the one inside, and the rest follows the
    // server address.
    EXPECT_EQ(AssetUtility::GetEditorLevelAssetNetworkPath("Assets/LevelOrgs/Assets/x.png"),
              "http://127.0.0.1:8000/LevelOrgs/x.png");
    EXPECT_FALSE(AssetUtility::GetEditorLevelAssetIsExclude("Assets/x.png"));
    // The component belongs to the local frames tree, so the global pointer would dangle once the
    // test returns.
    Tessary2::GameEntry::BuiltinData = nullptr;
}

}  // namespace

#include "game/foundation/AssetUtility.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>

using Tessary2::AssetUtility;

namespace {

TEST(AssetUtilityTest, LevelPicturesShareTheirGroupsFolder)
{
    EXPECT_EQ(AssetUtility::GetLevelTextureAsset("mz2-landmarks-113"),
              "Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png");
    EXPECT_EQ(AssetUtility::GetLevelIconAsset("mz2-landmarks-113"),
              "Assets/LevelIcons/mz2-landmarks/icon-mz2-landmarks-113.png");
    EXPECT_EQ(AssetUtility::GetJourneySouvenirsAsset("cup-3"), "Assets/JourneySouvenirs/cup-3.png");
    for (auto* path : {&AssetUtility::GetLevelTextureAsset, &AssetUtility::GetLevelIconAsset,
                       &AssetUtility::GetJourneySouvenirsAsset})
        EXPECT_THROW(path("nogroup"), tess::Error);
}

TEST(AssetUtilityTest, Templates)
{
    struct Case {
        std::string got, want;
    };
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

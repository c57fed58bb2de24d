/*
 * Checks how a short name is cut from an asset path, and that setting a texture without its
 * components ends at once and harmlessly.
 */
#include "game/foundation/SetTextureExtensions.h"

#include <gtest/gtest.h>

namespace Tessary2 {
namespace {

TEST(SetTextureExtensions, TheShortNameIsTheLastSegmentBeforeItsFirstDot)
{
    EXPECT_EQ(SetTextureExtensions::ShortName("Assets/Levels/mz2/abc.png"), "abc");
    EXPECT_EQ(SetTextureExtensions::ShortName("abc_icon.jpg"), "abc_icon");
    // The slash is cut first, so the dot in "a.b" plays no part; "c.d.e" then ends at its first
    // dot.
    EXPECT_EQ(SetTextureExtensions::ShortName("a.b/c.d.e"), "c");
    EXPECT_EQ(SetTextureExtensions::ShortName("plain"), "plain");
}

TEST(SetTextureExtensions, WithoutTheCachesNothingIsLoaded)
{
    EXPECT_EQ(SetTextureExtensions::SetTextureByResources(nullptr, "Assets/none.png"), 0);
    auto task = SetTextureExtensions::SetTextureByResourcesAsync(nullptr, "Assets/none.png", 0, 3, {});
    EXPECT_TRUE(task.IsDone());
}

}  // namespace
}  // namespace Tessary2

// The library's banner keeps each page's picture in full at the copies the window's pixels read:
// on a small window the picture's full size, which no drawing there reads, is left out; a window
// that grows past them has the pictures come again in full.
#include "driver/Driver.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/support/ChildRun.h"
#include "game/support/OpenForms.h"

#include <fstream>
#include <gtest/gtest.h>

namespace Tessary2::test {
namespace {

// The sizes of the banner pages' pictures in full (the icons aside), in the order of the pages.
std::vector<glm::ivec2> FullPictures()
{
    std::vector<glm::ivec2> sizes;
    VexoForm* page = Form(EnumUIForm::UIMainForm);
    if (!page) return sizes;
    std::vector<UILibraryBannerItemBase*> banners;
    page->GetNode().GetComponentsInChildren(banners, false);
    for (UILibraryBannerItemBase* banner : banners) {
        auto* picture = banner->GetNode().FindDeep("Picture");
        auto* image = picture ? picture->GetComponent<tess::RawImage>() : nullptr;
        if (image && image->GetTexture() && !image->GetTexture()->Name().starts_with("icon-"))
            sizes.push_back(image->GetTexture()->Size());
    }
    return sizes;
}

TEST(BannerPictures, TheyKeepTheCopiesTheWindowReadsAndComeInFullWhenItGrows)
{
    const std::filesystem::path folder = tess::test::TestFolder("banner-pictures");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A screen of half the game's pixels: the canvas's 1080 units are drawn in 540 pixels.
    std::ofstream(folder / "device.json") << R"({"screen": {"width": 540, "height": 960}})";
    tess::drive::DriverOptions o = tess::test::GameOptions(folder);
    o.app.devicePath = (folder / "device.json").string();
    tess::drive::Driver d(o);
    d.Execute("past-tutorial");
    d.Execute("until UIMainForm 40");
    d.RunSeconds(4);  // the pages beside the one in view take theirs halfway to the first turn
    std::vector<glm::ivec2> small = FullPictures();
    ASSERT_GE(small.size(), 2u);
    for (glm::ivec2 size : small) EXPECT_EQ(size, glm::ivec2(720, 720)) << "half the picture's 1440";

    // Twice as wide: the canvas, fitted by its height, spans 2160 units at the same scale, and a
    // picture spanning it (the collection's cover) reads the full size.
    d.Execute("resize 1080 960");
    d.RunSeconds(2);
    std::vector<glm::ivec2> grown = FullPictures();
    ASSERT_EQ(grown.size(), small.size());
    for (glm::ivec2 size : grown) EXPECT_EQ(size, glm::ivec2(1440, 1440));
}

}  // namespace
}  // namespace Tessary2::test

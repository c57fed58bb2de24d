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
#include <optional>

namespace Tessary2::test {
namespace {

// The banner pages' pictures in full (the icons aside), in the order of the pages.
std::vector<std::shared_ptr<tess::Texture>> FullPictures()
{
    std::vector<std::shared_ptr<tess::Texture>> pictures;
    VexoForm* page = Form(EnumUIForm::UIMainForm);
    if (!page) return pictures;
    std::vector<UILibraryBannerItemBase*> banners;
    page->GetNode().GetComponentsInChildren(banners, false);
    for (UILibraryBannerItemBase* banner : banners) {
        auto* picture = banner->GetNode().FindDeep("Picture");
        auto* image = picture ? picture->GetComponent<tess::RawImage>() : nullptr;
        if (image && image->GetTexture() && !image->GetTexture()->Name().starts_with("icon-"))
            pictures.push_back(image->GetTexture());
    }
    return pictures;
}

// The first banner page of that kind.
template <class Page> Page* BannerPage()
{
    VexoForm* page = Form(EnumUIForm::UIMainForm);
    if (!page) return nullptr;
    std::vector<Page*> pages;
    page->GetNode().GetComponentsInChildren(pages, false);
    return pages.empty() ? nullptr : pages.front();
}

// The picture a form shows in the image of that name.
std::shared_ptr<tess::Texture> Shown(EnumUIForm id, const std::string& name)
{
    tess::Node* node = Visible(id, name);
    auto* image = node ? node->GetComponent<tess::RawImage>() : nullptr;
    return image ? image->GetTexture() : nullptr;
}

// A screen of half the game's pixels: the canvas's 1080 units are drawn in 540 pixels. The main
// page stands with every page's picture in full come.
class BannerPictures : public ::testing::Test {
protected:
    BannerPictures()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "device.json") << R"({"screen": {"width": 540, "height": 960}})";
        tess::drive::DriverOptions o = tess::test::GameOptions(folder);
        o.app.devicePath = (folder / "device.json").string();
        d.emplace(o);
        d->Execute("past-tutorial");
        d->Execute("until UIMainForm 40");
        d->RunSeconds(4);  // the pages beside the one in view take theirs halfway to the first turn
    }

    const std::filesystem::path folder =
        tess::test::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::optional<tess::drive::Driver> d;
};

TEST_F(BannerPictures, TheyKeepTheCopiesTheWindowReadsAndComeInFullWhenItGrows)
{
    std::vector<std::shared_ptr<tess::Texture>> small = FullPictures();
    ASSERT_GE(small.size(), 2u);
    for (auto& picture : small) EXPECT_EQ(picture->Size(), glm::ivec2(720, 720)) << "half the picture's 1440";

    // Twice as wide: the canvas, fitted by its height, spans 2160 units at the same scale, and a
    // picture spanning it (the collection's cover) reads the full size.
    d->Execute("resize 1080 960");
    d->RunSeconds(2);
    std::vector<std::shared_ptr<tess::Texture>> grown = FullPictures();
    ASSERT_EQ(grown.size(), small.size());
    for (auto& picture : grown) EXPECT_EQ(picture->Size(), glm::ivec2(1440, 1440));

    // Wider than the picture in full: nothing sharper is to be had, and no page decodes it again.
    d->Execute("resize 3000 960");
    d->RunSeconds(2);
    std::vector<std::shared_ptr<tess::Texture>> wider = FullPictures();
    ASSERT_EQ(wider.size(), grown.size());
    for (size_t i = 0; i < wider.size(); ++i) EXPECT_EQ(wider[i].get(), grown[i].get()) << grown[i]->Name();
}

// A page's picture handed to the form it opens: the level form, which shows the picture in full
// once it has slid in, takes it in full, and the collection's cover, spanning the canvas, takes it
// in full when the window grows past the copies the page kept.
TEST_F(BannerPictures, TheFormsAPageOpensShowItsPictureInFull)
{
    auto* daily = BannerPage<UILibraryBannerNewDailyPuzzleItem>();
    auto* collection = BannerPage<UILibraryBannerCollectionItem>();
    ASSERT_TRUE(daily && collection);

    daily->OnClickPlay();
    d->Execute("until UISelectLevelForm 10");
    d->RunSeconds(2);
    std::shared_ptr<tess::Texture> level = Shown(EnumUIForm::UISelectLevelForm, "Icon");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Size(), glm::ivec2(1440, 1440));
    EXPECT_EQ(level->LevelsLeftOut(), 0);
    d->Execute("back");
    d->Execute("until UIMainForm 10");

    collection->OnClickPlay();
    d->Execute("until UICollectionForm 10");
    std::shared_ptr<tess::Texture> cover = Shown(EnumUIForm::UICollectionForm, "Cover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->Size(), glm::ivec2(720, 720)) << "the page's, which serves the canvas's 540 pixels";
    d->Execute("resize 1080 960");
    d->RunSeconds(2);
    cover = Shown(EnumUIForm::UICollectionForm, "Cover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->Size(), glm::ivec2(1440, 1440)) << "drawn 1080 pixels wide";
}

}  // namespace
}  // namespace Tessary2::test

// A finished picture saved and shared from the play screen, in the whole game: the file in the
// pictures folder and what the player is told when the disk is full or the permission refused.
#include "WholeGameFixture.h"
#include "engine/render/Bitmap.h"
#include "engine/scene/Node.h"
#include "framework/base/FrameworkComponent.h"
#include "game/foundation/VexoForm.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/platform/KWJni.h"

#include <cerrno>

namespace Tessary2::test {
namespace {

using FinishedPictureTest = WholeGameTest;

TEST(ShareNames, TheFileNameMirrorsThePictureTheWatermarkAndTheOutline)
{
    EXPECT_EQ(ShareComponent::ImageSavedName("abc_01", true, -1), "zyx01Gifv1");
    EXPECT_EQ(ShareComponent::ImageSavedName("land-stream", false, 0), "ozmwhgivznUzohv0");
    for (auto [pieces, index] : std::initializer_list<std::pair<int, int>>{{36, 0}, {100, 2}, {400, 5}, {50, -1}})
        EXPECT_EQ(ShareComponent::OutlineIndex(pieces), index) << pieces;
}

TEST_F(FinishedPictureTest, SavingPutsTheFramedPictureWithItsWatermarkInThePicturesFolder)
{
    Launch();
    Finish();
    SaveOrShare("Save");
    EXPECT_TRUE(Open(EnumUIForm::UISavedForm));
    auto saved = Pictures();
    ASSERT_EQ(saved.size(), 1u);
    tess::Bitmap picture = tess::LoadImage(saved[0].string());
    // The frame's full size at the picture's scale: wider than the picture, and square.
    EXPECT_GT(picture.width, 1024);
    EXPECT_EQ(picture.width, picture.height);
    // The frame's band at the edge, the picture inside, the white watermark at its lower right.
    const uint8_t* band = picture.At(picture.width / 2, 12);
    EXPECT_GT(band[0] + band[1] + band[2], 600);
    const uint8_t* mark = picture.At(picture.width * 8 / 10, picture.height * 86 / 100);
    EXPECT_GT(mark[0] + mark[1] + mark[2], 650);
    EXPECT_TRUE(fs::exists(fs::path(tess::Framework::PersistentDataPath()) / "images" / "share_image.png"));

    // The same picture again: only the toast, no second copy.
    Run("wait 5");
    Run("tap UIGameForm/FinishButtons/Save");
    Run("wait 1");
    EXPECT_FALSE(Open(EnumUIForm::UIRemoveWatermarkForm));
    EXPECT_TRUE(Open(EnumUIForm::UISavedForm));
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(FinishedPictureTest, UnderABannerTheFramePickerAndItsContinueStandAboveIt)
{
    Launch(R"("ads": {"banner": true})");
    float banner = KWJni::GetAdHeight();
    ASSERT_GT(banner, 0);
    Finish();
    auto* game = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm);
    ASSERT_NE(game, nullptr);
    tess::Node* panel = game->GetNode().Find("CompletedFramePart/Panel");
    tess::Node* next = game->GetNode().Find("CompletedFramePart/Panel/Continue");
    ASSERT_TRUE(panel && next && next->ActiveInScene());
    EXPECT_GE(panel->WorldRect().y, banner - 0.5f);
    EXPECT_GE(next->WorldRect().y, banner);
    Run("tap UIGameForm/CompletedFramePart/Panel/Continue");
    Run("wait 1");
    EXPECT_TRUE(game->GetNode().Find("CompletePart")->ActiveInScene());
}

TEST_F(FinishedPictureTest, SharingWritesTheNamedFileAndOpensTheShareSheet)
{
    Launch();
    Finish();
    SaveOrShare("Share");
    Run("wait 2");
    // The picture's name, the watermark kept, no outlines: "land-stream-False--1", mirrored.
    EXPECT_TRUE(fs::exists(fs::path(tess::Framework::PersistentDataPath()) / "images" / "ozmwhgivznUzohv1.png"));
    EXPECT_EQ(Calls("shareViaOS"), 1u);
    EXPECT_FALSE(Open(EnumUIForm::UISmallDialogForm));
}

TEST_F(FinishedPictureTest, AFullDiskTellsThePlayerAndReportsNoSave)
{
    Launch(R"("failures": {"album.full": true})");
    Finish();
    SaveOrShare("Save");
    EXPECT_TRUE(Open(EnumUIForm::UISmallDialogForm));
    EXPECT_FALSE(Open(EnumUIForm::UISavedForm));
    EXPECT_TRUE(Pictures().empty());

    // A share that finds no room: the toast again, and no pause is left waiting for a sheet.
    Run("wait 4");
    SaveOrShare("Share");
    EXPECT_TRUE(Open(EnumUIForm::UISmallDialogForm));
    EXPECT_FALSE(KWJni::IsPausedByApp());

    // The game's own copy cannot be written either: still no success.
    Run("wait 4");
    tess::File::SetWriteFunction([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    SaveOrShare("Save");
    tess::File::SetWriteFunction(nullptr);
    EXPECT_TRUE(Open(EnumUIForm::UISmallDialogForm));
    EXPECT_FALSE(Open(EnumUIForm::UISavedForm));
    EXPECT_TRUE(Pictures().empty());
}

TEST_F(FinishedPictureTest, ARefusedPermissionEndsSilentlyAndIsAskedAgain)
{
    Launch(R"("failures": {"album.denied": true})");
    Finish();
    SaveOrShare("Save");
    Run("wait 2");
    for (EnumUIForm form : {EnumUIForm::UISavedForm, EnumUIForm::UISmallDialogForm, EnumUIForm::UINotificationForm})
        EXPECT_FALSE(Open(form)) << static_cast<int>(form);
    EXPECT_TRUE(Pictures().empty());
    SaveOrShare("Save");
    Run("wait 2");
    EXPECT_EQ(Calls("requestPermissions"), 2u);
    EXPECT_FALSE(Open(EnumUIForm::UISavedForm));
}

TEST_F(FinishedPictureTest, APermissionRefusedForGoodLeadsToTheSettings)
{
    Launch(R"("failures": {"album.deniedForever": true})");
    Finish();
    SaveOrShare("Save");
    ASSERT_TRUE(Open(EnumUIForm::UINotificationForm));
    EXPECT_EQ(Calls("requestPermissions"), 0u);
    EXPECT_FALSE(Open(EnumUIForm::UISavedForm));
    Run("tap UINotificationForm/Dialog/Content/Confirm1");
    Run("wait 2");
    EXPECT_EQ(Calls("goSettings"), 1u);
    EXPECT_TRUE(Pictures().empty());
}

}  // namespace
}  // namespace Tessary2::test

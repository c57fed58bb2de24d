// A completed picture from its retry form, and its watermark taken off for good, in the whole
// game.
#include "WholeGameFixture.h"
#include "engine/scene/Node.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/PlayerRecords.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/foundation/FormParams.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/gamescreen/completion/UIRetryLevelForms.h"

namespace Tessary2::test {
namespace {

using RetryAndWatermarkTest = WholeGameTest;

constexpr const char* kPicture = "land-stream";

fs::path SharedFile(const std::string& name)
{
    return fs::path(tess::Framework::PersistentDataPath()) / "images" / (name + ".png");
}

TEST_F(RetryAndWatermarkTest, TheRetryFormSavesOncePerFrameAndTellsOfANewFrame)
{
    Launch();
    Finish();
    bool retried = false;
    // A second frame the player owns, to choose later.
    std::string now = GameEntry::DataManager->Frame().GetLevelFrame(kPicture);
    std::string owned;
    for (const DRCompletedFrame* row : GameEntry::DataTable->GetDataTable<DRCompletedFrame>()->GetAllDataRows())
        if (row->Valid > 0 && row->Name != now && owned.empty()) owned = row->Name;
    GameEntry::DataManager->Frame().UnlockFrame(owned);
    auto level = GameEntry::LevelData->GetLevelDataFormName(kPicture);
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIRetryLevelBForm,
                            OpenRetryLevelFormParam::Create(level, [&] { retried = true; }));
    Run("until UIRetryLevelBForm 5");
    Run("wait 1.5");
    auto* form = dynamic_cast<UIRetryLevelBForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIRetryLevelBForm));
    ASSERT_NE(form, nullptr);
    ASSERT_GE(form->CompletedFrames().size(), 2u);
    EXPECT_GT(form->FrameInnerWidth(), 0);

    SaveOrShare("UIRetryLevelBForm/Content/BottomPanel/Save");
    ASSERT_EQ(Pictures().size(), 1u);
    // Unchanged, the picture is not saved twice.
    Run("wait 5");
    Run("tap UIRetryLevelBForm/Content/BottomPanel/Save");
    Run("wait 1");
    EXPECT_FALSE(Open(EnumUIForm::UIRemoveWatermarkForm));
    EXPECT_EQ(Pictures().size(), 1u);

    // The other frame chosen in the list: the picture may be saved again.
    const auto& frames = form->CompletedFrames();
    int other = 0;
    while (frames[static_cast<size_t>(other)]->Name != owned) ++other;
    Run("tap UIRetryLevelBForm/Content/BottomPanel/Frames/Content/Cell" + std::to_string(other));
    Run("wait 1");
    EXPECT_EQ(GameEntry::DataManager->Frame().GetLevelFrame(kPicture), owned);
    EXPECT_FALSE(form->IsTextureSaved());
    Run("wait 4");
    SaveOrShare("UIRetryLevelBForm/Content/BottomPanel/Save");
    EXPECT_EQ(Pictures().size(), 2u);

    size_t uses = Calls("frame_use");
    Run("tap UIRetryLevelBForm/Content/Close");
    Run("wait 1");
    EXPECT_EQ(Calls("frame_use"), uses + 1);
    EXPECT_FALSE(retried);
}

TEST_F(RetryAndWatermarkTest, AWatchedVideoTakesTheWatermarkOffForGood)
{
    Launch();
    Finish();
    GameEntry::DataManager->SetTotalGameWinCount(5);  // videos of every placement are offered
    Run("tap UIGameForm/FinishButtons/Share");
    Run("until UIRemoveWatermarkForm 5");
    Run("wait 1.5");
    Run("tap UIRemoveWatermarkForm/Dialog/Content/Watch");
    Run("wait 5");
    EXPECT_TRUE(GameEntry::DataManager->GetLevelIsRemovedWatermark(kPicture));
    EXPECT_FALSE(Open(EnumUIForm::UIRemoveWatermarkForm));
    // Shared without it: the name says so, and the composition left it out.
    EXPECT_TRUE(fs::exists(SharedFile(ShareComponent::ImageSavedName(kPicture, true, -1))));
    EXPECT_FALSE(GameEntry::ShareComponent->m_goWatermark->ActiveSelf());

    // Next time the form only offers to go on.
    Run("wait 2");
    Run("tap UIGameForm/FinishButtons/Save");
    Run("until UIRemoveWatermarkForm 5");
    auto* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIRemoveWatermarkForm);
    ASSERT_NE(form, nullptr);
    for (auto [node, shown] : std::initializer_list<std::pair<const char*, bool>>{
             {"Continue", true}, {"Watch", false}, {"Preparing", false}, {"Cancel", false}, {"Watermark", false}})
        EXPECT_EQ(form->GetNode().FindDeep(node)->ActiveSelf(), shown) << node;
    Run("wait 1.5");
    Run("tap UIRemoveWatermarkForm/Dialog/Content/Continue");
    Run("wait 2");
    // The share sheet kept a copy too.
    EXPECT_EQ(Pictures().size(), 2u);
    EXPECT_TRUE(Open(EnumUIForm::UISavedForm));
}

}  // namespace
}  // namespace Tessary2::test

// The reward after a finished picture tells the background tasks of the level-up once an
// opening, whatever is tapped: the backup goes up at the first win and at every third, in the
// whole game.
#include "WholeGameFixture.h"
#include "engine/scene/Node.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"

namespace Tessary2::test {
namespace {

using LevelUpTest = WholeGameTest;
using CloudBackup::Runtime::CloudBackupMgr;
using CloudBackup::Runtime::EnumCloudBackupErrorCode;

TEST_F(LevelUpTest, TheRewardTellsTheTasksOnceAndTheFirstAndEveryThirdWinUploadTheBackup)
{
    Launch();
    auto* cloud = CloudBackupMgr::Current();
    ASSERT_TRUE(cloud);
    auto* data = GameEntry::DataManager;
    // The tutorial's was the first win; counted again from none, the next is the first.
    ASSERT_EQ(data->TotalGameWinCount(), 1);
    data->SetTotalGameWinCount(0);
    int uploads = 0;
    tess::Connection id = cloud->UploadDataEvent.Connect([&](EnumCloudBackupErrorCode) { ++uploads; });

    // The first picture, its get tapped twice.
    PlayToReward();
    int before = uploads;
    Run("tap UIGameFinishedForm/Normal/Buttons/Get");
    Run("tap UIGameFinishedForm/Normal/Buttons/Get");
    Run("wait 4");
    EXPECT_FALSE(Open(EnumUIForm::UIGameFinishedForm));
    EXPECT_EQ(data->TotalGameWinCount(), 1);
    EXPECT_EQ(uploads - before, 1);

    // Later wins, each with its reward taken: only the third uploads again.
    for (auto [wins, expected] : {std::pair{2, 0}, std::pair{3, 1}}) {
        data->SetTotalGameWinCount(wins);
        data->SetLastGetHighRewardWinRound(wins);  // the chest, not the lucky box
        int closed = 0;
        ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGameFinishedForm,
                                            OpenGameFinishedFormParam::Create(5, nullptr, [&closed] { ++closed; })));
        Run("until UIGameFinishedForm 10");
        Run("wait 3");
        // The free x5 at the third win, else the get there is (beside a video or alone).
        std::string get = "FreeX5";
        if (wins != 3) {
            tess::Node* alone =
                UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameFinishedForm)->GetNode().FindDeep("Get");
            get = alone && alone->ActiveInScene() ? "Get" : "Get1";
        }
        int before = uploads;
        for (int tap = 0; tap < 2; ++tap) Run("tap UIGameFinishedForm/Normal/Buttons/" + get);
        Run("wait 5");
        EXPECT_EQ(closed, 1) << wins;
        EXPECT_EQ(uploads - before, expected) << wins;
    }
    id.Disconnect();
}

}  // namespace
}  // namespace Tessary2::test

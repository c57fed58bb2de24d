// The puzzle loop in the whole game, entered from the main page as a player enters it: what a
// kill or an orderly quit after a drop keeps.
#include "driver/Driver.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <cmath>
#include <csignal>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;

namespace {

constexpr const char* kPicture = "animals-friends";

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = TestFolder("play-loop");
    return folder;
}

drive::DriverOptions Options() { return test::GameOptions(Folder()); }

UIGameForm* GameForm()
{
    return dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

// What the player sees of the board: every piece out of the tray with its state, its place on
// screen and its cluster's members, then the tray's order.
std::string Board()
{
    UIGameForm* form = GameForm();
    if (!form) return "no board";
    std::string out;
    for (auto& [id, piece] : form->Board()->PieceItems()) {
        if (!piece || !piece->GetNode().ActiveInScene()) continue;
        glm::vec2 at = piece->GetNode().WorldPosition();
        std::string members;
        if (auto* cluster = piece->PuzzlePieceActionClusterItem();
            cluster && piece->PieceStatue() == EnumPuzzlePieceStatue::InCluster)
            members = cluster->Name();
        out += fmt::format("{}: {} at {} {} {}\n", id, static_cast<int>(piece->PieceStatue()), std::lround(at.x),
                           std::lround(at.y), members);
    }
    out += "tray:";
    for (int id : form->Tray()->DisplayingPieceIds()) out += fmt::format(" {}", id);
    return out;
}

// Runs the lines in a process of its own, which ends as `ending` says ("kill" or "quit") right after
// the last of them; what it saw of the board comes back through a file.
std::string PlayThenEnd(const std::vector<std::string>& lines, const std::string& ending)
{
    std::filesystem::path seen = Folder() / "seen.txt";
    int status = test::RunInChild([&] {
        drive::Driver d(Options());
        for (const auto& line : lines) d.Execute(line);
        File::WriteAtomic(seen, Board());
        if (ending == "kill") ::kill(::getpid(), SIGKILL);
        d.Execute("quit");
        d.RunFrames(2);
    });
    bool killed = ending == "kill" && status == test::kKilledStatus;
    EXPECT_TRUE(killed || status == 0) << "the run that ended by " << ending << " failed";
    return std::filesystem::exists(seen) ? File::ReadText(seen) : "";
}

}  // namespace

class PlayLoop : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayLoop, AKillOrAQuitAfterADropLosesNothingAndTheLevelContinuesFromTheMainPage)
{
    std::filesystem::remove_all(Folder());
    // Two edge pieces in place, two loose pieces and a cluster joined as 14, 15, then 8 away from
    // its place: the end comes as the last drop settles. The cluster keeps its name.
    std::string before = PlayThenEnd({"past-tutorial", "start animals-friends 36", "solve 2", "place 20 0 260",
                                      "place 14 0 -260", "place 15 0 -260", "place 8 0 -260", "place 9 -120 -40"},
                                     GetParam());
    ASSERT_NE(before, "");
    ASSERT_NE(before.find("PieceCluster_14|15|8|"), std::string::npos) << before;

    drive::Driver d(Options());
    // The day's bonus greets the returning player, who closes it.
    d.Execute("until UIDailyBonusForm 30");
    auto* bonus = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm);
    ASSERT_NE(bonus, nullptr);
    d.Tap(bonus->GetNode().FindDeep("Close")->WorldRect().Center());
    d.Execute("start animals-friends 36");
    d.RunFrames(2);
    EXPECT_EQ(Board(), before);
    auto saved = GameEntry::DataManager->GetLevelProgressInfo(kPicture);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->PuzzlePieceCount, 36);
    std::filesystem::remove_all(Folder());
}

// A new level ended before any piece moved: the tray order the generator chose is stored with the
// level from its start, so the level continues with it, not with the pieces sorted by id.
TEST_P(PlayLoop, ANewLevelEndedBeforeAnyMoveContinuesWithItsTrayOrder)
{
    std::filesystem::remove_all(Folder());
    std::string before = PlayThenEnd({"past-tutorial", "start animals-friends 36"}, GetParam());
    ASSERT_NE(before.find("tray:"), std::string::npos) << before;

    drive::Driver d(Options());
    d.Execute("home 30");
    d.Execute("start animals-friends 36");
    d.RunFrames(2);
    EXPECT_EQ(Board(), before);
    auto saved = GameEntry::DataManager->GetLevelProgressInfo(kPicture);
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->RandomPieceIDs, nullptr);
    EXPECT_EQ(saved->RandomPieceIDs->size(), 36u);
    std::filesystem::remove_all(Folder());
}

INSTANTIATE_TEST_SUITE_P(Endings, PlayLoop, ::testing::Values("kill", "quit"));

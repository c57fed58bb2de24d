// Drops saved during play, the game killed at each step of their saving. The first drop of a
// level's play stores the level's summary, which offers it to be continued, in its own frame;
// a later one leaves the settings' copy of the level to a pool thread once its frame's database
// commit is made. Killed as the first drop's frame ends; as a later drop's frame ends, its copy
// not yet written; once that copy is written; and, with the local database switched off, as the
// later drop's frame ends, that copy being the level's only record. Every next launch continues
// the level with the pieces in their places, and the stored files read whole.
#include "driver/Driver.h"
#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/puzzle/EnumPuzzlePieceStatue.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <cstdio>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace Tessary2::test {
namespace {

constexpr const char* kPicture = "land-stream";
constexpr int kFirst = 0, kLater = 5;

struct Step {
    const char* what;
    bool databaseOff;
    bool later;       // killed at the later drop, else at the first
    int framesAfter;  // the kill comes as the frame this many after the drop's ends
};

tess::drive::DriverOptions Options(const std::filesystem::path& folder, bool databaseOff)
{
    auto o = tess::test::GameOptions(folder);
    if (databaseOff) {
        auto device = folder / "device.json";
        tess::File::WriteAtomic(device, R"({"remoteSettings": {"LocalDatabaseIsOn": false}})");
        o.app.devicePath = device.string();
    }
    return o;
}

bool PieceFinished(const LevelProgress* progress, int id)
{
    if (!progress) return false;
    for (const auto& piece : progress->PuzzlePieceCacheList)
        if (piece && piece->PieceID == id) return piece->PieceStatue == EnumPuzzlePieceStatue::Finished;
    return false;
}

// The level's record in the settings file as it is on disk, whole, and whether it holds the piece
// in its place.
bool StoredJsonHoldsThePiece(const std::filesystem::path& data, int id)
{
    tess::Json settings = tess::Json::Parse(tess::File::ReadText(data / "settings.json"), "settings.json");
    tess::Json::Parse(tess::File::ReadText(data / "settings.json.bak"), "settings.json.bak");
    std::string key = std::string(LevelProgressStore::kLevelKeyPrefix) + kPicture;
    if (!settings.Contains(key)) return false;
    LevelProgress stored = LevelProgress::FromJson(settings[key]);
    return PieceFinished(&stored, id);
}

void KilledAtTheDrop(const Step& step)
{
    SCOPED_TRACE(step.what);
    const std::filesystem::path folder = tess::test::TestFolder("killed-at-a-drop");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int status = tess::test::RunInChild([&] {
        tess::drive::Driver d(Options(folder, step.databaseOff));
        d.Execute("past-tutorial");
        d.Execute("home");
        d.Execute(fmt::format("start {} 36", kPicture));
        d.Execute("until UIGameForm 20");
        // More than the five seconds of play after which a drop saves the whole level too.
        d.Execute("wait 6");
        const int killed = step.later ? kLater : kFirst;
        int after = -1;
        d.App().OnFlush.Add([&] {
            if (after < 0 && PieceFinished(GameEntry::DataManager->CurrentLevelProgress(), killed)) after = 0;
            if (after >= 0 && after++ == step.framesAfter) {
                std::fflush(nullptr);
                ::_exit(0);
            }
        });
        d.Execute(fmt::format("place {}", kFirst));
        d.Execute("wait 6");
        d.Execute(fmt::format("place {}", kLater));
        d.RunSeconds(2);
        tess::drive::Driver::Fail("the piece never reached its place");
    });
    ASSERT_EQ(status, 0);

    const int killed = step.later ? kLater : kFirst;
    const bool written = step.databaseOff || !step.later || step.framesAfter > 0;
    EXPECT_EQ(StoredJsonHoldsThePiece(folder / "data", killed), written) << "the settings' copy of the level";
    status = tess::test::RunInChild([&] {
        tess::drive::Driver d(Options(folder, step.databaseOff));
        d.Execute("home");
        if (!GameEntry::DataManager->GetLevelSimpleProgressInfo(kPicture))
            tess::drive::Driver::Fail("the main page has no summary of the level");
        d.Execute(fmt::format("start {} 36", kPicture));
        d.Execute("until UIGameForm 20");
        auto* progress = GameEntry::DataManager->CurrentLevelProgress();
        if (!progress) tess::drive::Driver::Fail("the level was not continued");
        for (int id : {kFirst, kLater})
            if ((id == kFirst || step.later) && !PieceFinished(progress, id))
                tess::drive::Driver::Fail(fmt::format("the continued level lost piece {}", id));
    });
    EXPECT_EQ(status, 0);
    std::filesystem::remove_all(folder);
}

TEST(KilledAtADrop, TheLevelContinuesWithThePieceWhereverTheKillComes)
{
    for (const Step& step : {Step{"the first drop's frame, its summary written in it", false, false, 0},
                             Step{"a later drop's frame committed, its copy not yet written", false, true, 0},
                             Step{"the frame after a later drop, its copy written", false, true, 1},
                             Step{"no database: a later drop's copy written in its frame", true, true, 0}})
        KilledAtTheDrop(step);
}

}  // namespace
}  // namespace Tessary2::test

// The game killed with SIGKILL at random moments of a level, over and over: each launch starts,
// every drop that had settled is still in its place, no piece is lost or doubled, and the coins
// are at most a second old.
//
// Each launch is a process of its own that records in memory shared with the test what it has
// done: the pieces it put in place, each coin given with its frame, and the last frame whose
// stores were flushed. The test kills it at a random real moment and checks that record in the
// next launch. TESSARY_KILLS sets the number of kills (5 by default) and TESSARY_KILL_SEED the
// seed of the kills' moments (1), so that several long runs can go side by side. Each kill's
// outcome is printed as it comes.
#include "driver/Driver.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;

namespace {

constexpr int kDefaultKills = 5;
constexpr int kPieces = 36;
constexpr int kStartCoins = 100000;  // enough to unlock any picture
constexpr int kMostCoinGifts = 4096;
// A change reaches the disk at the end of the frame a second after it, and that frame's flush
// has run once the next one is recorded.
constexpr int64_t kCoinFrames = 62;
constexpr double kMostKillDelaySeconds = 2.5;
constexpr int kEntryAttempts = 3;

// What one launch did, written by the launch and read by the test and the next launch.
struct Launch {
    char picture[64] = {};
    std::atomic<int> playing{0};  // the level is open and checked: a kill may come
    std::atomic<int> failed{0};
    char error[2048] = {};
    std::atomic<int64_t> flushedFrame{0};  // the stores were flushed at the end of this frame
    std::atomic<int> placedCount{0};
    int placed[kPieces] = {};
    std::atomic<int> finished{0};  // the picture was completed in this launch (its reward is the game's)
    std::atomic<int> giftCount{0};
    int giftCoins[kMostCoinGifts] = {};
    int64_t giftFrames[kMostCoinGifts] = {};
};

// Two launches' records in turn: the one running and the one before it.
struct Record {
    Launch launches[2];
    Launch& Current(int launch) { return launches[launch % 2]; }
    Launch& Previous(int launch) { return launches[(launch + 1) % 2]; }
};

Record* g_record = nullptr;
unsigned g_seed = 1;
Launch* g_current = nullptr;
const Launch* g_previous = nullptr;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = TestFolder("killed-in-play");
    return folder;
}

[[noreturn]] void Fail(const std::string& message)
{
    std::snprintf(g_current->error, sizeof g_current->error, "%s", message.c_str());
    g_current->failed = 1;
    std::fprintf(stderr, "launch: %s\n", message.c_str());
    _exit(3);
}

UIGameForm* GameForm()
{
    return dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

bool Finished(UIPuzzleActionAreaPart& board, int id)
{
    auto* piece = board.GetPieceActionItemFormID(id);
    return piece && piece->GetNode().ActiveInScene() && piece->PieceStatue() == EnumPuzzlePieceStatue::Finished;
}

// The coins at the start against what the last launch gave: every gift a second older than its
// last flush is kept, and the count is one the game had.
void CheckCoins(const Launch& last, int coins)
{
    int gifts = last.giftCount;
    int kept = -1;
    for (int i = 0; i < gifts; ++i)
        if (last.giftFrames[i] + kCoinFrames <= last.flushedFrame) kept = i;
    if (kept < 0) return;  // the launch was killed within a second of its first gift
    int atLeast = last.giftCoins[kept];
    int atMost = last.giftCoins[gifts - 1];
    bool known = std::find(last.giftCoins + kept, last.giftCoins + gifts, coins) != last.giftCoins + gifts;
    if (coins < atLeast || (!last.finished && (coins > atMost || !known)))
        Fail(fmt::format("{} coins after the kill; the launch before had {} a second before its end, {} at last", coins,
                         atLeast, atMost));
}

// The level as the last launch left it: each piece once, in the tray or on the board, and every
// piece it put in place still there.
void CheckBoard(const Launch& last, UIGameForm& form)
{
    UIPuzzleActionAreaPart& board = *form.Board();
    const auto& tray = form.Tray()->PieceIds();
    for (int id = 0; id < board.PuzzlePieceCount(); ++id) {
        auto* piece = board.GetPieceActionItemFormID(id);
        bool onBoard = piece && piece->GetNode().ActiveInScene();
        auto inTray = std::count(tray.begin(), tray.end(), id);
        if (onBoard + inTray != 1)
            Fail(fmt::format("piece {} is {} on the board and {} times in the tray", id, onBoard ? "" : "not", inTray));
    }
    for (int i = 0; i < last.placedCount; ++i)
        if (!Finished(board, last.placed[i]))
            Fail(fmt::format("piece {}, put in place before the kill, is not in its place", last.placed[i]));
}

// The first picture of the library not yet finished.
std::string NextPicture()
{
    for (auto& level : GameEntry::LevelData->LibraryUpdatedLevelList())
        if (GameEntry::DataManager->GetLevelProgress(level->PictureUniqueName) < 1) return level->PictureUniqueName;
    Fail("every picture of the library is finished");
}

// One launch: it checks what the last one left, then plays pieces and gives coins until it is
// killed.
void Play(int launch)
{
    Launch& me = *g_current;
    const Launch& last = *g_previous;
    drive::DriverOptions o;
    o.app.dataDir = (Folder() / "data").string();
    o.app.devicePath = (Folder() / "device.json").string();
    o.app.packageDir = BuiltPackage();
    o.seed = static_cast<uint64_t>(launch) + 1 + (g_seed - 1) * 100000;
    drive::Driver d(o);
    if (launch == 0) d.Execute("past-tutorial");
    d.App().OnFlush.Add([&me] { me.flushedFrame = Time::FrameCount(); });
    d.Execute("until UIMainForm 60");
    int coins = GameEntry::DataManager->CoinCount();
    if (launch == 0)
        GameEntry::DataManager->SetCoinCount(coins = kStartCoins);
    else
        CheckCoins(last, coins);

    bool same = last.picture[0] && !last.finished;
    std::string picture = same ? last.picture : NextPicture();
    std::snprintf(me.picture, sizeof me.picture, "%s", picture.c_str());
    // A loaded machine decodes pictures slower than the virtual clock runs: the entry is tried
    // again from the main page, as a player would tap again.
    for (int attempt = 1;; ++attempt) {
        try {
            d.Execute("home");
            d.Execute(fmt::format("start {} {}", picture, kPieces));
            break;
        } catch (const drive::Failure&) {
            if (attempt == kEntryAttempts) throw;
            if (GameForm()) {
                d.RunSeconds(5);  // in, but its opening took longer
                break;
            }
        }
    }
    UIGameForm* form = GameForm();
    if (!form) Fail("the level did not open");
    if (same) CheckBoard(last, *form);

    // The coins now, as the game left them after the unlock, head this launch's gifts.
    auto give = [&me](int value) {
        int at = me.giftCount;
        if (at >= kMostCoinGifts) return;
        me.giftCoins[at] = value;
        me.giftFrames[at] = Time::FrameCount();
        me.giftCount = at + 1;
    };
    coins = GameEntry::DataManager->CoinCount();
    give(coins);
    me.playing = 1;
    Random& r = d.Rng();
    for (;;) {
        form = GameForm();
        if (!form || !form->Board() || me.finished) {
            d.RunFrames(10);
            continue;
        }
        GameEntry::DataManager->SetCoinCount(++coins);
        give(coins);
        std::vector<bool> before(kPieces);
        for (int id = 0; id < kPieces; ++id) before[static_cast<size_t>(id)] = Finished(*form->Board(), id);
        if (std::count(before.begin(), before.end(), true) == kPieces - 1)
            me.finished = 1;  // the reward may come with the drop
        d.Execute("solve 1");
        if (!GameForm()) continue;
        for (int id = 0; id < kPieces; ++id)
            if (!before[static_cast<size_t>(id)] && Finished(*form->Board(), id)) me.placed[me.placedCount++] = id;
        d.RunFrames(r.Range(0, 40));
    }
}

// Runs one launch and kills it at a random moment once it plays; false when it ended on its own
// or failed. The outcome is printed.
bool RunAndKill(int launch, std::mt19937& random)
{
    auto started = std::chrono::steady_clock::now();
    g_current = new (&g_record->Current(launch)) Launch();
    g_previous = launch == 0 ? new (&g_record->Previous(launch)) Launch() : &g_record->Previous(launch);
    pid_t child = fork();
    if (child == 0) {
        try {
            Play(launch);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        _exit(0);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int status = 0;
    while (!g_current->playing && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            fmt::print("launch {}: {}\n", launch, g_current->failed ? g_current->error : "ended before play");
            std::fflush(stdout);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::uniform_real_distribution<double> delay(0, kMostKillDelaySeconds);
    double seconds = delay(random);
    bool playing = g_current->playing;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !g_current->failed;
    std::string outcome = g_current->failed ? fmt::format("failed: {}", g_current->error)
                          : !killed         ? std::string("ended before the kill")
                          : playing         ? fmt::format("killed {:.2f} s into play", seconds)
                                            : std::string("killed before the level opened, three minutes on");
    fmt::print("launch {}: {}; {} pieces put in place, {} coins given{} ({:.1f} s)\n", launch, outcome,
               g_current->placedCount.load(), g_current->giftCount.load(),
               g_current->finished ? ", the picture finished" : "",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::fflush(stdout);
    return killed;
}

}  // namespace

TEST(KilledInPlay, EveryKillKeepsTheSettledDropsEachPieceOnceAndCoinsASecondOld)
{
    void* shared = mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    g_record = new (shared) Record();
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    File::WriteAtomic(Folder() / "device.json",
                      fmt::format(R"({{"folders": {{"pictures": "{}", "cloud": "{}"}}}})",
                                  (Folder() / "pictures").string(), (Folder() / "cloud").string()));
    const char* env = std::getenv("TESSARY_KILLS");
    int kills = env && *env ? std::atoi(env) : kDefaultKills;
    const char* seed = std::getenv("TESSARY_KILL_SEED");
    if (seed && *seed) g_seed = static_cast<unsigned>(std::atoi(seed));
    std::mt19937 random(12344 + g_seed);
    int placed = 0;
    for (int launch = 0; launch < kills; ++launch) {
        bool killed = RunAndKill(launch, random);
        ASSERT_TRUE(killed) << "launch " << launch << ": "
                            << (g_current->failed ? g_current->error : "it ended before the kill");
        placed += g_current->placedCount;
    }
    // A last launch checks the last kill; it too is killed once it plays.
    bool killed = RunAndKill(kills, random);
    EXPECT_TRUE(killed) << "the launch after the last kill: "
                        << (g_current->failed ? g_current->error : "it ended before the kill");
    EXPECT_GT(placed, 0) << "the launches put pieces in place before they were killed";
    std::printf("%d kills, %d pieces put in place\n", kills, placed);
    munmap(shared, sizeof(Record));
    std::filesystem::remove_all(Folder());
}

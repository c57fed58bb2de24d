// Every file the game keeps, emptied, cut short or overwritten with garbage, and a disk that fills
// up while the game plays: the game still starts to its main page without an error of its own,
// keeps what is still readable, and keeps the damaged bytes in a file beside the original.
#include "driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Text.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/ui/UIComponent.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/cloudbackup/VLCloudClient.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/dialogs/SmallDialogs.h"
#include "game/platform/VLFacebook.h"
#include "game/shell/GameEntry.h"
#include "game/support/ChildRun.h"

#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;
namespace fs = std::filesystem;

namespace {

constexpr int kCoins = 777;
constexpr const char* kPicture = "animals-friends";

const fs::path& Folder()
{
    static const fs::path folder = TestFolder("damaged-files");
    return folder;
}
fs::path Saved() { return Folder() / "saved"; }

drive::DriverOptions Options(const fs::path& data)
{
    drive::DriverOptions o = test::GameOptions(Folder());
    o.app.dataDir = data.string();
    o.app.devicePath = (Folder() / "device.json").string();
    o.app.configFile = (Folder() / "config.json").string();
    return o;
}

// The game's configuration with an update server that never answers (nothing listens on port 1
// of the loopback), so that the game keeps and reads the lists of its content updates.
void WriteConfigWithAServerDown()
{
    Json config = Json::Parse(File::ReadText(fs::path(std::getenv("TESSARY_SOURCE_DIR")) / "content" / "config.json"));
    const char* down = "http://127.0.0.1:1/{0}/";
    config["ResourceServers"] = Json::Array();
    config["ResourceServers"].Push(down);
    config["BuildInfo"]["CheckVersionUrl"] = Json::Array();
    config["BuildInfo"]["CheckVersionUrl"].Push(down);
    File::WriteAtomic(Folder() / "config.json", config.Dump());
}

// What a player who has fetched content updates keeps: the server's last list, here the one the
// package has, and the list of what is installed, here nothing yet.
void WriteUpdateLists(const fs::path& data)
{
    auto package = VersionList::Parse(File::ReadText(fs::path(BuiltPackage()) / std::string(VersionList::FileName)));
    VersionList installed;
    installed.internalResourceVersion = package.internalResourceVersion;
    File::CreateDirectories(data / "resources");
    File::WriteAtomic(data / "resources" / std::string(VersionList::FileName), package.Write());
    File::WriteAtomic(data / "resources" / ResourceComponent::kReadWriteListName, installed.Write());
}

// What a launch saw, for the test's process.
struct Seen {
    int coins = -1;
    float progress = -1;
};

// Runs `play` in a process of its own; what it saw comes back through a file.
int InChild(const fs::path& data, const std::function<void(drive::Driver&)>& play, Seen* seen = nullptr)
{
    fs::path report = Folder() / "seen.txt";
    File::Delete(report);
    int status = test::RunInChild(
        [&] {
            drive::Driver d(Options(data));
            play(d);
            if (seen)
                File::WriteAtomic(report, fmt::format("{} {}", GameEntry::DataManager->CoinCount(),
                                                      GameEntry::DataManager->GetLevelProgress(kPicture)));
            if (!d.Finished()) d.Execute("quit");
        },
        "launch");
    if (seen && File::Exists(report))
        std::sscanf(File::ReadText(report).c_str(), "%d %f", &seen->coins, &seen->progress);
    return status;
}

void ToMainPage(drive::Driver& d)
{
    d.Execute("until UIMainForm 60");
    d.Execute("home");
    d.Execute("wait 2");
}

// Every stored file below `data`, by its path relative to it: the game's, the framework's and the
// device's. The call log is the driver's, and temporaries are no one's to keep.
std::vector<fs::path> StoredFiles(const fs::path& data)
{
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        if (name == "calls.jsonl" || name == "sounds.jsonl" || name.ends_with(".tmp") || name.ends_with(".lock") ||
            name == "lock")
            continue;
        files.push_back(fs::relative(entry.path(), data));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Whether some file in `folder` holds exactly `bytes`.
bool Kept(const fs::path& folder, const std::string& bytes)
{
    for (auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && File::ReadText(entry.path()) == bytes) return true;
    return false;
}

class DamagedFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteConfigWithAServerDown();
        File::WriteAtomic(Folder() / "device.json",
                          fmt::format(R"({{"folders": {{"pictures": "{}", "cloud": "{}"}}}})",
                                      (Folder() / "pictures").string(), (Folder() / "cloud").string()));
        // A player with coins, a picture begun and left, back on the main page.
        int status = InChild(Saved(), [](drive::Driver& d) {
            d.Execute("past-tutorial");
            ToMainPage(d);
            GameEntry::DataManager->SetCoinCount(kCoins);
            d.Execute(fmt::format("start {} 36", kPicture));
            d.Execute("solve 6");
            d.Execute("home");
            d.Execute("wait 2");
            // What a sign-in keeps of the player's own data, and what a purchase keeps while the
            // store has not answered (here with nothing pending).
            CloudBackup::Runtime::CloudBackupMgr::Current()->ArchiveLocalPlayerData();
            File::WriteAtomic(Saved() / "iap.dat", R"({"datas":[]})");
            File::WriteAtomic(Saved() / "device" / "store.json", "{}");
            // Signed in to the social profile and with it to the cloud.
            VLFacebook::Login();
            d.Execute("wait 3");
            VLFacebook::Token token(VLFacebook::GetToken());
            if (!token.isValid()) throw std::runtime_error("no social sign-in");
            CloudBackup::Runtime::VLCloudClient::FacebookLogin(token.token, token.userId, false);
            d.Execute("wait 3");
            // A picture kept in the texture container, as one from the web is.
            if (!GameEntry::TextureSet->SaveTexture("picture.png", EncodePng(Bitmap(4, 4))))
                throw std::runtime_error("the texture container took no picture");
            WriteUpdateLists(Saved());
            d.Execute("wait 2");
        });
        ASSERT_EQ(status, 0);
        Seen seen;
        ASSERT_EQ(InChild(Saved(), ToMainPage, &seen), 0);
        s_progress = seen.progress;
        ASSERT_EQ(seen.coins, kCoins);
        ASSERT_GT(s_progress, 0);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    // A fresh copy of the saved data.
    fs::path Copy()
    {
        fs::path data = Folder() / "data";
        fs::remove_all(data);
        fs::copy(Saved(), data, fs::copy_options::recursive);
        return data;
    }

    static inline float s_progress = 0;
};

// Every file the game keeps after some play; a new one must be added here, with what it holds.
const char* const kStoredFiles[] = {
    "ArchivedDataBase.dat",
    "PlayerCacheData.txt",
    "TextureFileSystem.dat",
    "device/cloud-session.json",
    "device/notifications.json",
    "device/notifications.json.bak",
    "device/social.json",
    "device/state.json",
    "device/state.json.bak",
    "device/store.json",
    "iap.dat",
    "preferences.json",
    "preferences.json.bak",
    "progress.db",
    "resources/ReadWriteList.txt",
    "resources/VersionList.txt",
    "settings.json",
    "settings.json.bak",
};
// The archive of the database is read only when a sign-out restores it.
constexpr const char* kReadOnlyOnRestore = "ArchivedDataBase.dat";

// Runs a driver command on a full disk: an I/O error the game logs is what a full disk gives, and
// the game goes on; any other failure ends the launch.
void OnAFullDisk(drive::Driver& d, const std::string& command)
{
    try {
        d.Execute(command);
    } catch (const drive::Failure& e) {
        if (std::string(e.what()).find("the game raised IOException") != 0) throw;
    }
}

TEST_F(DamagedFiles, AFullDiskLeavesEveryStoredFileWholeAndTheNextLaunchHasAllSavedBefore)
{
    fs::path data = Copy();
    // No file may grow: every write that needs room fails, as on a full disk. Writes of a file
    // that is not the data's (the test's pipes) are not limited.
    int status = InChild(data, [](drive::Driver& d) {
        ToMainPage(d);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit full{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) throw std::runtime_error("setrlimit failed");
        GameEntry::DataManager->SetCoinCount(kCoins + 50);
        OnAFullDisk(d, fmt::format("start {} 36", kPicture));
        OnAFullDisk(d, "solve 4");
        OnAFullDisk(d, "wait 3");
        OnAFullDisk(d, "quit");  // the quit's own writes fail too
    });
    EXPECT_EQ(status, 0) << "the game plays on and quits in order on a full disk";
    for (auto& file : StoredFiles(data)) EXPECT_EQ(file.string().find(".unreadable-"), std::string::npos) << file;
    Seen seen;
    ASSERT_EQ(InChild(data, ToMainPage, &seen), 0);
    EXPECT_EQ(seen.coins, kCoins) << "what was saved before the disk filled is kept";
    EXPECT_GE(seen.progress, s_progress);
    std::vector<std::string> found, known(std::begin(kStoredFiles), std::end(kStoredFiles));
    for (auto& f : StoredFiles(data)) found.push_back(f.string());
    EXPECT_EQ(found, known) << "no file was set aside or left half written";
}

// The toasts of the storage failure that are open.
int StorageToasts()
{
    int open = 0;
    for (tess::UIForm* form : GameEntry::UI->GetAllLoadedUIForms()) {
        auto* toast = dynamic_cast<UISmallDialogForm*>(form->Logic());
        auto* info = toast ? FindDeepComponent<tess::Text>(toast->GetNode(), "Info") : nullptr;
        if (info && info->GetText() == Loc::Get("InsufficientStorageWords")) ++open;
    }
    return open;
}

TEST_F(DamagedFiles, AFullDiskShowsOneStorageToastAtATimeHoweverOftenSavesFail)
{
    fs::path data = Copy();
    int status = InChild(data, [](drive::Driver& d) {
        ToMainPage(d);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit full{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) throw std::runtime_error("setrlimit failed");
        // Every change fails to save about a second later; the toast lasts longer than that.
        int failures = 0;
        tess::Log::Listeners().Add(std::function<void(LogLevel, const std::string&, const std::string&)>(
            [&failures](LogLevel level, const std::string& message, const std::string&) {
                if (level == LogLevel::Exception && message.find("settings.json") != std::string::npos) ++failures;
            }));
        int most = 0;
        for (int round = 0; round < 8; ++round) {
            GameEntry::DataManager->SetCoinCount(kCoins + round + 1);
            for (int frame = 0; frame < 75; ++frame) {
                d.RunFrames(1);
                most = std::max(most, StorageToasts());
            }
        }
        if (most != 1) throw std::runtime_error(fmt::format("{} storage toasts were open at once", most));
        // Ten seconds of failing saves: each store tries again once a second, not every frame.
        if (failures > 20) throw std::runtime_error(fmt::format("the settings were written {} times", failures));
        OnAFullDisk(d, "quit");
    });
    EXPECT_EQ(status, 0) << "one toast tells of the full disk, and no more pile up";
    Seen seen;
    ASSERT_EQ(InChild(data, ToMainPage, &seen), 0);
    EXPECT_EQ(seen.coins, kCoins) << "what was saved before the disk filled is kept";
}

TEST_F(DamagedFiles, TheStoredFilesAreTheKnownOnes)
{
    std::vector<std::string> found;
    for (auto& f : StoredFiles(Saved())) found.push_back(f.string());
    EXPECT_EQ(found, std::vector<std::string>(std::begin(kStoredFiles), std::end(kStoredFiles)));
}

class DamagedFile : public DamagedFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedFile, EmptiedCutShortOrGarbledIsSetAsideAndTheRestIsKept)
{
    const fs::path file = GetParam();
    const std::pair<const char*, std::function<std::string(const std::string&)>> damages[] = {
        {"emptied", [](const std::string&) { return std::string(); }},
        {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"garbled",
         [](const std::string& s) {
             std::string g(std::max<size_t>(s.size(), 64), '\0');
             for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<char>((i * 131 + 7) % 251);
             return g;
         }},
    };
    for (auto& [how, damage] : damages) {
        SCOPED_TRACE(how);
        fs::path data = Copy();
        ASSERT_TRUE(File::Exists(data / file));
        std::string damaged = damage(File::ReadText(data / file));
        File::WriteAtomic(data / file, damaged);
        Seen seen;
        std::function<void(drive::Driver&)> play = [](drive::Driver& d) {
            ToMainPage(d);
            // The archive of the player's data is read, and written anew, as a sign-in does.
            auto* cloud = CloudBackup::Runtime::CloudBackupMgr::Current();
            cloud->GetArchivedLocalPlayerData();
            cloud->ArchiveLocalPlayerData();
        };
        if (file == kReadOnlyOnRestore) play = ToMainPage;
        ASSERT_EQ(InChild(data, play, &seen), 0) << "the game starts to its main page";
        EXPECT_EQ(seen.coins, kCoins) << "the coins are kept";
        EXPECT_FLOAT_EQ(seen.progress, s_progress) << "the level's progress is kept";
        // A last good copy (".bak") holds what its file holds, and is written anew from it.
        if (!damaged.empty() && file.extension() != ".bak") {
            EXPECT_TRUE(Kept((data / file).parent_path(), damaged)) << "the damaged bytes are kept beside the file";
            if (file != kReadOnlyOnRestore)
                EXPECT_FALSE(File::Exists(data / file) && File::ReadText(data / file) == damaged)
                    << "the damaged file no longer stands in its place";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, DamagedFile, ::testing::ValuesIn(kStoredFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace

// The game against a resource server: the version check of a later launch (the first address
// down, the second answering with a newer list, then both down), and the background refresh of a
// first launch that ran without the server.
#include "WholeGame.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/ui/Text.h"
#include "framework/LoopbackServer.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/ReDownloadComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"
#include "game/support/OpenForms.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

std::filesystem::path PackageDir() { return std::filesystem::path(BuiltPackage()); }

constexpr const char* kOldText = "No connection. Please check your network.";
constexpr const char* kNewText = "No connection here. Try the other network.";
// The library tab's English name, in the table (after its description) and in the terms.
constexpr const char* kOldTabRow = "main page: every picture\tLibrary\t";
constexpr const char* kNewTabRow = "main page: every picture\tPictures\t";
constexpr const char* kOldTabTerm = "TabLibrary\tLibrary\t";
constexpr const char* kNewTabTerm = "TabLibrary\tPictures\t";

// Replaces the first of each `from` in the package's file of `key` by its `to` and puts the
// changed file on the server and in `list` (moved to `group` when one is named); false when a text
// is not there.
bool Change(tess::test::LoopbackServer& server, VersionList& list, const std::string& key,
            const std::vector<std::pair<std::string, std::string>>& changes, const std::string& group)
{
    const VersionEntryView* entry = list.Find(key);
    if (!entry) return false;
    std::string text = File::ReadText(PackageDir() / entry->file);
    for (const auto& [from, to] : changes) {
        auto at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
    }
    std::string sha = Codec::Sha256Hex(text);
    VersionEntry changed = entry->Owned();
    changed.file = "files/" + sha.substr(0, 2) + "/" + sha;
    changed.length = static_cast<int64_t>(text.size());
    changed.sha256 = sha;
    if (!group.empty()) changed.group = group;
    list.Set(changed);
    server.Put(changed.file, text);
    return true;
}

// The package's list one version later, with one text of the localization table changed and the
// library tab renamed in the table and in the language terms, as a change of the texts makes them
// (the table moved to `group` when one is named); the server holds that list, its record and the
// changed files. Answers the list's version.
int PublishNewerTexts(tess::test::LoopbackServer& server, const std::string& group = {})
{
    auto list = VersionList::Parse(File::ReadText(PackageDir() / std::string(VersionList::FileName)));
    const std::string table = "Assets/DataTables/Localization.txt";
    if (!Change(server, list, table, {{kOldText, kNewText}, {kOldTabRow, kNewTabRow}}, group)) return 0;
    if (!Change(server, list, std::string(PackageKeys::Terms), {{kOldTabTerm, kNewTabTerm}}, {})) return 0;
    list.internalResourceVersion += 1;
    std::string listText = list.Write();
    std::string z = Codec::ZlibCompress(listText);
    server.Put(std::string(VersionList::CompressedFileName), z);
    tess::VersionInfo info;
    info.LatestGameVersion = "1.0.0";
    info.InternalGameVersion = 1;
    info.InternalResourceVersion = list.internalResourceVersion;
    info.VersionListLength = static_cast<int>(listText.size());
    info.VersionListHashCode = VersionList::HashCode(listText);
    info.VersionListCompressedLength = static_cast<int>(z.size());
    info.VersionListCompressedHashCode = VersionList::HashCode(z);
    server.Put(std::string(VersionList::InfoFileName), info.ToJson().Dump());
    return list.internalResourceVersion;
}

// The library tab's caption as the main page shows it.
std::string LibraryTab()
{
    tess::Node* tab = Tessary2::test::Visible(EnumUIForm::UIMainForm, "Tab0");
    tess::Node* caption = tab ? tab->FindDeep("TextName") : nullptr;
    auto* text = caption ? caption->GetComponent<tess::Text>() : nullptr;
    return text ? text->GetText() : "no tab";
}

// The game's configuration with these addresses for the version check and the resources.
std::filesystem::path ConfigWith(const std::filesystem::path& dir, const std::vector<std::string>& checkUrls)
{
    Json config = Json::Parse(
        File::ReadText(std::filesystem::path(std::getenv("TESSARY_SOURCE_DIR")) / "content" / "config.json"));
    config["ResourceServers"] = Json::Array();
    config["ResourceServers"].Push(checkUrls.front());
    config["BuildInfo"]["CheckVersionUrl"] = Json::Array();
    for (auto& url : checkUrls) config["BuildInfo"]["CheckVersionUrl"].Push(url);
    config["Resource"]["Timeout"] = 5;
    std::filesystem::create_directories(dir);
    File::WriteAtomic(dir / "config.json", config.Dump());
    return dir / "config.json";
}

// Nothing listens on port 1 of the loopback.
constexpr const char* kDown = "http://127.0.0.1:1/{0}/";

std::string Address(const tess::test::LoopbackServer& server)
{
    std::string up = server.Prefix();
    up.replace(up.find("Android"), 7, "{0}");
    return up;
}

}  // namespace

TEST_F(WholeGame, ALaterLaunchChecksTheVersionAtTheSecondAddressAndUpdatesAndWithBothDownGoesOn)
{
    auto server = std::make_unique<tess::test::LoopbackServer>();
    auto configFile = ConfigWith(m_dir, {kDown, Address(*server)});
    ASSERT_NE(PublishNewerTexts(*server), 0);

    // The first launch does not ask the server.
    Start("2027-03-08T10:00:00", true, configFile.string());
    UntilMainPageInRealTime(60);
    EXPECT_EQ(server->Requests(std::string(VersionList::InfoFileName)), 0);
    EXPECT_EQ(Loc::Get("NoConnection"), kOldText);
    EXPECT_EQ(LibraryTab(), "Library");
    Settle();

    // The second asks the first address, then the second, which has newer texts: they show in
    // this launch, the one that downloads them.
    Start("2027-03-08T11:00:00", false, configFile.string());
    UntilMainPageInRealTime(60);
    EXPECT_EQ(server->Requests(std::string(VersionList::InfoFileName)), 1);
    EXPECT_EQ(server->Requests(std::string(VersionList::CompressedFileName)), 1);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText) << "the updated table is the one read";
    EXPECT_EQ(LibraryTab(), "Pictures") << "and the updated terms";
    EXPECT_EQ(GameEntry::Setting->GetInt(ProcedureCheckVersion::kLastEnterServerIndexKey, -1), 1);
    Settle();

    // With both addresses down the game starts with what it has.
    server.reset();
    Start("2027-03-08T12:00:00", false, configFile.string());
    UntilMainPageInRealTime(90);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText);
    EXPECT_EQ(LibraryTab(), "Pictures");
}

TEST_F(WholeGame, TheFirstLaunchRefreshReloadsTheTablesOfANewerBaseOnceAndSkipsAVersionItHas)
{
    tess::test::LoopbackServer server;
    auto configFile = ConfigWith(m_dir, {Address(server), kDown});
    int version = PublishNewerTexts(server, "Base");
    ASSERT_NE(version, 0);

    // A first launch runs without the server; the refresh then finds it.
    Start("2027-03-08T10:00:00", true, configFile.string());
    UntilMainPageInRealTime(60);
    ASSERT_TRUE(GameEntry::Resource->RemoteVersionRequestFailed());
    auto* refresh = GameEntry::ReDownload;
    ASSERT_NE(refresh, nullptr);
    EXPECT_NE(refresh->DataTableVersion(), version);
    refresh->SubscribeEvents();
    refresh->StartReDownloadVersion();
    UntilInRealTime([] { return Loc::Get("NoConnection") == kNewText; }, 60, "the refreshed table");
    EXPECT_EQ(LibraryTab(), "Pictures") << "the page on screen reads the refreshed terms";
    EXPECT_EQ(refresh->DataTableVersion(), version);
    EXPECT_FALSE(GameEntry::Resource->RemoteVersionRequestFailed());
    refresh->StartReDownloadVersion();
    UntilInRealTime([n = 0]() mutable { return ++n > 120; }, 10, "two seconds");
    EXPECT_EQ(server.Requests(std::string(VersionList::InfoFileName)), 1) << "once a scene";
    Settle();

    // The next launch has that version: its refresh ends at the record.
    server.ResetCounts();
    Start("2027-03-08T11:00:00", false, configFile.string());
    UntilMainPageInRealTime(60);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText);
    GameEntry::ReDownload->SubscribeEvents();
    GameEntry::ReDownload->StartReDownloadVersion();
    UntilInRealTime([&] { return server.Requests(std::string(VersionList::InfoFileName)) >= 2; }, 30,
                    "the refresh's request");
    UntilInRealTime([n = 0]() mutable { return ++n > 120; }, 10, "two seconds");
    EXPECT_EQ(server.Requests(std::string(VersionList::InfoFileName)), 2) << "the launch's check and the refresh";
    EXPECT_EQ(server.Requests(std::string(VersionList::CompressedFileName)), 0);
}

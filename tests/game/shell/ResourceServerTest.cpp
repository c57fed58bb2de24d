// The game against a resource server: the version check of a later launch (the first address
// down, the second answering with a newer list, then both down), and the background refresh of a
// first launch that ran without the server.
#include "WholeGame.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/LoopbackServer.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/ReDownloadComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

std::filesystem::path PackageDir() { return std::filesystem::path(BuiltPackage()); }

constexpr const char* kOldText = "No connection. Please check your network.";
constexpr const char* kNewText = "No connection here. Try the other network.";

// The package's list one version later, with one text of the localization table changed (and
// the table moved to `group` when one is named); the server holds that list, its record and the
// changed file. Answers the list's version.
int PublishNewerTexts(tess::test::LoopbackServer& server, const std::string& group = {})
{
    auto list = VersionList::Parse(File::ReadText(PackageDir() / std::string(VersionList::FileName)));
    const VersionEntry* table = list.Find("Assets/DataTables/Localization.txt");
    if (!table) return 0;
    std::string text = File::ReadText(PackageDir() / table->file);
    auto at = text.find(kOldText);
    if (at == std::string::npos) return 0;
    text.replace(at, std::string(kOldText).size(), kNewText);
    std::string sha = Codec::Sha256Hex(text);
    VersionEntry changed = *table;
    changed.file = "files/" + sha.substr(0, 2) + "/" + sha;
    changed.length = static_cast<int64_t>(text.size());
    changed.sha256 = sha;
    if (!group.empty()) changed.group = group;
    list.Set(changed);
    server.Put(changed.file, text);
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
    Settle();

    // The second asks the first address, then the second, which has a newer table.
    Start("2027-03-08T11:00:00", false, configFile.string());
    UntilMainPageInRealTime(60);
    EXPECT_EQ(server->Requests(std::string(VersionList::InfoFileName)), 1);
    EXPECT_EQ(server->Requests(std::string(VersionList::CompressedFileName)), 1);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText) << "the updated table is the one read";
    EXPECT_EQ(GameEntry::Setting->GetInt(ProcedureCheckVersion::kLastEnterServerIndexKey, -1), 1);
    Settle();

    // With both addresses down the game starts with what it has.
    server.reset();
    Start("2027-03-08T12:00:00", false, configFile.string());
    UntilMainPageInRealTime(90);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText);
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

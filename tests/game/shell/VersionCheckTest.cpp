// The version check of a later launch against a resource server: the first address down, the
// second answering with a newer list, and then both down.
#include "WholeGame.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/LoopbackServer.h"
#include "framework/resource/VersionList.h"
#include "framework/setting/SettingComponent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"

#include <zlib.h>

using namespace tess;
using namespace Tessary2;
using Tessary2::test::WholeGame;

namespace {

std::filesystem::path PackageDir() { return std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "package"; }

std::string Compress(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    out.resize(size);
    return out;
}

constexpr const char* kOldText = "No connection. Please check your network.";
constexpr const char* kNewText = "No connection here. Try the other network.";

// The package's list one version later, with one text of the localization table changed; the
// server holds that list, its record and the changed file.
void PublishNewerTexts(tess::test::LoopbackServer& server)
{
    auto list = VersionList::Parse(File::ReadText(PackageDir() / std::string(VersionList::FileName)));
    const VersionEntry* table = list.Find("Assets/DataTables/Localization.txt");
    ASSERT_TRUE(table);
    std::string text = File::ReadText(PackageDir() / table->file);
    auto at = text.find(kOldText);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(kOldText).size(), kNewText);
    std::string sha = Codec::Sha256Hex(text);
    VersionEntry changed = *table;
    changed.file = "files/" + sha.substr(0, 2) + "/" + sha;
    changed.length = static_cast<int64_t>(text.size());
    changed.sha256 = sha;
    list.Set(changed);
    server.Put(changed.file, text);
    list.internalResourceVersion += 1;
    std::string listText = list.Write();
    std::string z = Compress(listText);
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
}

}  // namespace

TEST_F(WholeGame, ALaterLaunchChecksTheVersionAtTheSecondAddressAndUpdatesAndWithBothDownGoesOn)
{
    auto server = std::make_unique<tess::test::LoopbackServer>();
    // Nothing listens on port 1 of the loopback: the first address is down.
    const std::string down = "http://127.0.0.1:1/{0}/";
    std::string up = server->Prefix();
    up.replace(up.find("Android"), 7, "{0}");
    Json config = Json::Parse(
        File::ReadText(std::filesystem::path(std::getenv("TESSARY_SOURCE_DIR")) / "content" / "config.json"));
    config["ResourceServers"] = Json::Array();
    config["ResourceServers"].Push(down);
    config["BuildInfo"]["CheckVersionUrl"] = Json::Array();
    config["BuildInfo"]["CheckVersionUrl"].Push(down);
    config["BuildInfo"]["CheckVersionUrl"].Push(up);
    config["Resource"]["Timeout"] = 5;
    auto configFile = m_dir / "config.json";
    std::filesystem::create_directories(m_dir);
    File::WriteAtomic(configFile, config.Dump());
    PublishNewerTexts(*server);

    // The first launch does not ask the server.
    Start("2027-03-08T10:00:00", true, configFile.string()).Execute("until UIMainForm 60");
    EXPECT_EQ(server->Requests(std::string(VersionList::InfoFileName)), 0);
    EXPECT_EQ(Loc::Get("NoConnection"), kOldText);
    Settle();

    // The second asks the first address, then the second, which has a newer table.
    Start("2027-03-08T11:00:00", false, configFile.string()).Execute("until UIMainForm 60");
    EXPECT_EQ(server->Requests(std::string(VersionList::InfoFileName)), 1);
    EXPECT_EQ(server->Requests(std::string(VersionList::CompressedFileName)), 1);
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText) << "the updated table is the one read";
    EXPECT_EQ(GameEntry::Setting->GetInt(ProcedureCheckVersion::kLastEnterServerIndexKey, -1), 1);
    Settle();

    // With both addresses down the game starts with what it has.
    server.reset();
    Start("2027-03-08T12:00:00", false, configFile.string()).Execute("until UIMainForm 90");
    EXPECT_EQ(Loc::Get("NoConnection"), kNewText);
}

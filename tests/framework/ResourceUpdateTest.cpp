/*
 * Runs resource updates against a loopback server and a scratch folder, and checks what is
 * fetched, what is installed and what a failure leaves behind. A test calls Publish first, passes
 * the returned lengths and hashes to UpdateList, fetches files with UpdateGroup and reads them
 * with Load. These helpers turn callbacks and tasks into plain results by stepping frames until an
 * answer arrives. The package test stands apart: it has its own folder and frames and uses no
 * server.
 */
#include "Frames.h"
#include "LoopbackServer.h"
#include "engine/core/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/config/ConfigComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "support/TestFolder.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace tess {
namespace {

namespace fs = std::filesystem;
using test::LoopbackServer;

// Length and hash of the list's text, then of its compressed form, in the order UpdateVersionList
// takes them. A test can alter one number before passing it on, to make it disagree with what the
// server holds.
struct Published {
    int length, hash, compressedLength, compressedHash;
};

class ResourceUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = TestFolder("resource-update");
        // An earlier run that was cut short may have left files here, and they would count as
        // installed.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "package");
        fs::create_directories(m_root / "data");
        Framework::SetPersistentDataPath((m_root / "data").string());
        m_frames.Root().AddComponent<EventComponent>();
        auto* config = m_frames.Root().AddComponent<ConfigComponent>();
        // The configuration has to be parsed before it is handed to Configure below. The server's
        // prefix goes into the JSON unescaped.
        config->ParseData(R"({"ResourceServers": [")" + m_server.Prefix() +
                          R"("], "Resource": {"UpdateRetryCount": 1, "Timeout": 5}})");
        m_resources = m_frames.Root().AddComponent<ResourceComponent>();
        m_resources->SetReadOnlyPath(m_root / "package");
        m_resources->Configure(*config);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Publishes a list of (key, content, group) with files stored by hash; returns the record.
    Published Publish(int version, const std::vector<std::tuple<std::string, std::string, std::string>>& assets,
                      const std::string& extraLine = {})
    {
        VersionList list;
        list.internalResourceVersion = version;
        for (auto& [key, content, group] : assets) {
            // The path follows from the content alone: two hex digits as the folder, then the
            // whole hash as the name. Equal content therefore shares one file across keys and
            // versions, which the tests on unchanged and shared files rely on.
            std::string sha = Codec::Sha256Hex(content);
            std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
            list.Set({key, file, static_cast<int64_t>(content.size()), sha, group});
            m_server.Put(file, content);
            // A later Publish overwrites the entry, so the map gives the path of the newest
            // content of a key.
            m_fileOf[key] = file;
        }
        // The extra line is added before the lengths and hashes are taken, so they match the text
        // even when the line is malformed. Such a list can then only be refused for what it says.
        std::string text = list.Write() + extraLine;
        std::string z = Codec::ZlibCompress(text);
        // The name is the same for every version, so a test must run UpdateList before it
        // publishes the next list.
        m_server.Put("VersionList.txt.z", z);
        return {static_cast<int>(text.size()), VersionList::HashCode(text), static_cast<int>(z.size()),
                VersionList::HashCode(z)};
    }

    bool UpdateList(const Published& p)
    {
        // Empty means that no answer has come yet, which keeps a pending update apart from one
        // that failed.
        std::optional<bool> result;
        m_resources->UpdateVersionList(p.length, p.hash, p.compressedLength, p.compressedHash,
                                       {[&](const std::string&, const std::string&) { result = true; },
                                        [&](const std::string&, const std::string&) { result = false; }});
        EXPECT_TRUE(m_frames.StepUntil([&] { return result.has_value(); }, 3000));
        // Running out of frames counts as a failure too, besides being reported by the expectation
        // above.
        return result.value_or(false);
    }
    // Works like UpdateList, but the list naming the group's files must be in force already.
    bool UpdateGroup(const std::string& group)
    {
        std::optional<bool> result;
        m_resources->UpdateResources(group, [&](const ResourceGroupInfo&, bool ok) { result = ok; });
        EXPECT_TRUE(m_frames.StepUntil([&] { return result.has_value(); }, 3000));
        return result.value_or(false);
    }
    // Gives the asset's text, or a text beginning with "error: " when the load throws or yields a
    // null asset. A test can thus compare one string and see the reason in the failure output.
    std::string Load(const std::string& key)
    {
        auto task = m_resources->LoadAssetAsync(key);
        EXPECT_TRUE(m_frames.StepUntil([&] { return task.IsDone(); }, 600));
        try {
            auto asset = co_await_result(task);
            return asset ? std::string(asset->Text()) : std::string("error: not loaded");
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
    }
    // Lets ordinary code take the result of a task by awaiting it in a small detached coroutine.
    // The task must be done already, because no frame runs between Detach and the reading of the
    // result.
    static AssetRef co_await_result(Task<AssetRef>& task)
    {
        AssetRef out;
        std::exception_ptr error;
        // Everything is passed as a parameter and nothing is captured: parameters are kept in the
        // coroutine's frame, while the lambda object itself is a temporary that ends with this
        // statement.
        [](Task<AssetRef>& t, AssetRef& o, std::exception_ptr& err) -> Task<> {
            try {
                o = co_await t;
            } catch (...) {
                // Nobody awaits the detached coroutine, so the exception is carried out by hand
                // and thrown again in the caller.
                err = std::current_exception();
            }
        }(task, out, error)
                                                                           .Detach();
        if (error) std::rethrow_exception(error);
        return out;
    }
    // Every regular file below the test's root that is not inside the data or package folders.
    std::vector<std::string> FilesOutsideResourceFolder()
    {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(m_root)) {
            if (!e.is_regular_file()) continue;
            auto rel = fs::relative(e.path(), m_root).string();
            // Only paths beginning with data/resources/ are left out. A file under package, or
            // directly under data, is returned as well.
            if (!rel.starts_with("data/resources/")) out.push_back(rel);
        }
        return out;
    }

    test::Frames m_frames;
    LoopbackServer m_server;
    // Owned by the root node in m_frames, not by the fixture.
    ResourceComponent* m_resources = nullptr;
    fs::path m_root;
    // Asset key to stored path. The same relative path is valid on the server and below
    // data/resources.
    std::map<std::string, std::string> m_fileOf;
};

TEST_F(ResourceUpdateTest, ANewerListUpdatesOnlyTheChangedFiles)
{
    auto v1 = Publish(1, {{"Assets/DataTables/UIForm.txt", "forms v1", "DataTable"},
                          {"Assets/DataTables/UIGroup.txt", "groups v1", "DataTable"},
                          {"Assets/Pictures/Cat.png", "cat pixels", "Cat"}});
    EXPECT_EQ(m_resources->Mode(), ResourceMode::Updatable);
    EXPECT_EQ(m_resources->CheckVersionList(1), CheckVersionListResult::NeedUpdate);
    ASSERT_TRUE(UpdateList(v1));
    EXPECT_EQ(m_resources->CheckVersionList(1), CheckVersionListResult::Updated);
    // The list is in force, but none of the files it names has been fetched yet.
    EXPECT_FALSE(m_resources->GetResourceGroup("DataTable")->ready);
    ASSERT_TRUE(UpdateGroup("DataTable"));
    EXPECT_TRUE(m_resources->GetResourceGroup("DataTable")->ready);
    EXPECT_FALSE(m_resources->GetResourceGroup("Cat")->ready) << "only the group asked for";
    EXPECT_EQ(Load("Assets/DataTables/UIForm.txt"), "forms v1");

    // The fetches of version 1 must not count: the file of UIGroup has the same path in both
    // versions, so its earlier request would spoil the zero expected below.
    m_server.ResetCounts();
    auto v2 = Publish(2, {{"Assets/DataTables/UIForm.txt", "forms v2", "DataTable"},
                          {"Assets/DataTables/UIGroup.txt", "groups v1", "DataTable"},
                          {"Assets/Pictures/Cat.png", "cat pixels", "Cat"}});
    ASSERT_TRUE(UpdateList(v2));
    auto group = m_resources->GetResourceGroup("DataTable");
    // UIGroup kept its bytes and so its file, which is already installed; UIForm has new bytes and
    // a new path. That makes one ready out of two.
    EXPECT_EQ(group->readyCount, 1);
    EXPECT_EQ(group->totalCount, 2);
    ASSERT_TRUE(UpdateGroup("DataTable"));
    EXPECT_EQ(m_server.Requests(m_fileOf["Assets/DataTables/UIForm.txt"]), 1);
    EXPECT_EQ(m_server.Requests(m_fileOf["Assets/DataTables/UIGroup.txt"]), 0) << "unchanged: not fetched";
    EXPECT_EQ(Load("Assets/DataTables/UIForm.txt"), "forms v2");
    EXPECT_EQ(Load("Assets/DataTables/UIGroup.txt"), "groups v1");
    EXPECT_TRUE(FilesOutsideResourceFolder().empty());
}

// A check counts each stored file the list in force names and nothing installed holds, once:
// one installed under another key, in the package or downloaded, is held.
TEST_F(ResourceUpdateTest, TheCheckCountsOnlyTheFilesNothingInstalledHolds)
{
    VersionList package;
    std::string packed = "packed bytes";
    std::string packedSha = Codec::Sha256Hex(packed);
    package.Set({"Assets/Packed.txt", "files/" + packedSha.substr(0, 2) + "/" + packedSha,
                 static_cast<int64_t>(packed.size()), packedSha, "P"});
    // Only the list is written, not the file it names, so the package counts as holding those
    // bytes on the word of its list.
    File::WriteAtomic(m_root / "package" / "VersionList.txt", package.Write());
    ASSERT_TRUE(UpdateList(Publish(1, {{"Assets/A.txt", "alpha", "G1"}})));
    ASSERT_TRUE(UpdateGroup("G1"));
    // B is A's bytes and C the package's under new keys; D and E share a file nothing holds.
    ASSERT_TRUE(UpdateList(Publish(2, {{"Assets/A.txt", "alpha", "G1"},
                                       {"Assets/B.txt", "alpha", "G2"},
                                       {"Assets/C.txt", packed, "G2"},
                                       {"Assets/D.txt", "delta", "G2"},
                                       {"Assets/E.txt", "delta", "G2"}})));
    // Traced through: A and B share the downloaded "alpha", C has the package's bytes, and D and E
    // share "delta". One file is left to fetch, and its 5 bytes are counted once, not as 10.
    std::optional<CheckResourcesResult> result;
    m_resources->CheckResources([&](const CheckResourcesResult& r) { result = r; });
    ASSERT_TRUE(m_frames.StepUntil([&] { return result.has_value(); }, 600));
    EXPECT_EQ(result->updateCount, 1);
    EXPECT_EQ(result->updateTotalLength, 5);
    auto group = m_resources->GetResourceGroup("G2");
    ASSERT_TRUE(group);
    // Totals count files, not keys: the group has four keys but three files, and two of these are
    // held already.
    EXPECT_EQ(group->totalCount, 3) << "B and C, and the file D and E share";
    EXPECT_EQ(group->readyCount, 2);
}

TEST_F(ResourceUpdateTest, AFaultyDownloadFailsTheUpdateWritesNothingAndKeepsWhatWasInstalled)
{
    auto v1 = Publish(1, {{"Assets/DataTables/UIForm.txt", "forms v1", "DataTable"},
                          {"Assets/DataTables/UIGroup.txt", "groups v1", "DataTable"}});
    ASSERT_TRUE(UpdateList(v1));
    ASSERT_TRUE(UpdateGroup("DataTable"));

    using Fault = LoopbackServer::Fault;
    // Each round has its own version number and contents, hence new paths, so nothing from the
    // round before can make a file look present.
    for (Fault fault : {Fault::Truncate, Fault::WrongBytes, Fault::Missing, Fault::Drop}) {
        SCOPED_TRACE(static_cast<int>(fault));
        auto v2 = Publish(
            10 + static_cast<int>(fault),
            {{"Assets/DataTables/UIForm.txt", "forms v2 " + std::to_string(static_cast<int>(fault)), "DataTable"},
             {"Assets/DataTables/UIGroup.txt", "groups v2 " + std::to_string(static_cast<int>(fault)), "DataTable"}});
        ASSERT_TRUE(UpdateList(v2));
        // Taken after UpdateList, which may itself change the stored list. From here on only the
        // group update runs, and it has to leave both the list and the folder as they are.
        auto before = m_resources->ReadWriteList();
        auto listing = [&] {
            std::vector<std::string> files;
            for (auto& e : fs::recursive_directory_iterator(m_root / "data" / "resources"))
                if (e.is_regular_file()) files.push_back(e.path().string());
            // Directory iteration has no fixed order, so the two listings are comparable only when
            // sorted.
            std::sort(files.begin(), files.end());
            return files;
        };
        auto filesBefore = listing();
        // The fault hits just one of the two files. UIForm arrives whole, which shows that a group
        // is installed completely or not at all.
        m_server.SetFault(m_fileOf["Assets/DataTables/UIGroup.txt"], fault);

        EXPECT_FALSE(UpdateGroup("DataTable"));
        EXPECT_EQ(m_resources->ReadWriteList(), before);
        EXPECT_EQ(listing(), filesBefore) << "the file that checked out is not installed either";
        EXPECT_FALSE(m_resources->GetResourceGroup("DataTable")->ready);
        // The list in force already names the new contents, yet loading falls back on what is
        // installed.
        EXPECT_EQ(Load("Assets/DataTables/UIForm.txt"), "forms v1") << "the installed file still serves";
        EXPECT_EQ(Load("Assets/DataTables/UIGroup.txt"), "groups v1");
        EXPECT_TRUE(FilesOutsideResourceFolder().empty());
        // The next round has to start with a list update that succeeds.
        m_server.ClearFaults();
    }
}

TEST_F(ResourceUpdateTest, ABadListIsAFailedUpdate)
{
    auto v1 = Publish(1, {{"Assets/DataTables/UIForm.txt", "forms v1", "DataTable"}});
    ASSERT_TRUE(UpdateList(v1));
    ASSERT_TRUE(UpdateGroup("DataTable"));
    // The text of the good list, which each refused update below must leave unchanged.
    auto listBefore = File::ReadText(m_root / "data" / "resources" / "VersionList.txt");

    struct Case {
        const char* name;
        // A function rather than a finished value, because publishing replaces the list on the
        // server. It must run just before the update that tests it.
        std::function<Published()> publish;
    };
    std::vector<Case> cases = {
        {"a key naming ../x",
         [&] {
             // Lengths and hashes cover the extra line and are right, so the update has to fail
             // because of the key that climbs out of the folder.
             return Publish(2, {{"Assets/DataTables/UIForm.txt", "v2", "DataTable"}},
                            "../x\tfiles/aa/aa\t1\t" + std::string(64, 'a') + "\tBase\n");
         }},
        {"a wrong compressed hash",
         [&] {
             auto p = Publish(3, {{"Assets/DataTables/UIForm.txt", "v3", "DataTable"}});
             // Flipping one bit is enough to make the hash differ from that of the bytes served.
             p.compressedHash ^= 1;
             return p;
         }},
        {"a wrong length",
         [&] {
             auto p = Publish(4, {{"Assets/DataTables/UIForm.txt", "v4", "DataTable"}});
             // Off by one while both hashes stay right, so the length has to be checked on its own
             // account.
             p.length += 1;
             return p;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(UpdateList(c.publish()));
        EXPECT_EQ(File::ReadText(m_root / "data" / "resources" / "VersionList.txt"), listBefore);
        // The version must stay at 1 in memory too, not just in the file on disk.
        EXPECT_EQ(m_resources->InternalResourceVersion(), 1);
        EXPECT_EQ(Load("Assets/DataTables/UIForm.txt"), "forms v1");
    }
    // The numbers passed are right this time; it is the list itself that cannot be fetched.
    m_server.SetFault("VersionList.txt.z", LoopbackServer::Fault::Missing);
    EXPECT_FALSE(UpdateList(Publish(5, {})));
    // These are the places where ../x would land: in data when taken from data/resources, and in
    // the root when taken from data or package.
    EXPECT_FALSE(fs::exists(m_root / "x"));
    EXPECT_FALSE(fs::exists(m_root / "data" / "x"));
    EXPECT_TRUE(FilesOutsideResourceFolder().empty());
}

TEST(ResourcePackage, EveryGroupIsReadyAndATextureIsNamedByItsKeysBaseName)
{
    test::Frames frames;
    fs::path root = TestFolder("resource-package");
    fs::remove_all(root);
    VersionList list;
    list.internalResourceVersion = 5;
    std::string jpeg = "\xFF\xD8\xFF jpeg bytes";
    std::string sha = Codec::Sha256Hex(jpeg);
    std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
    // Three keys share one stored file. The asset's name therefore has to come from the key, since
    // the file is named by its hash.
    list.Set({"Assets/Pictures/Cat.png", file, static_cast<int64_t>(jpeg.size()), sha, "Cat"});
    list.Set({"Assets/Pictures/Icons/Cat.png", file, static_cast<int64_t>(jpeg.size()), sha, "Cat"});
    list.Set({"Assets/Pictures/Cat.unreadable", file, static_cast<int64_t>(jpeg.size()), sha, "Cat"});
    // Registered through a static function, not on this test's component, so it uses an ending
    // that no other key here has.
    ResourceComponent::RegisterDecoder(".unreadable", [](const std::string&, Bytes) -> AssetRef {
        throw std::runtime_error("not a picture this decoder knows");
    });
    // The folder has to exist before the file is written into it.
    File::CreateDirectories(root / "files" / sha.substr(0, 2));
    File::WriteAtomic(root / file, jpeg);
    File::WriteAtomic(root / "VersionList.txt", list.Write());

    auto* resources = frames.Root().AddComponent<ResourceComponent>();
    resources->SetReadOnlyPath(root);
    std::optional<bool> inited;
    // Configure is never called here: the package folder is all that the component is given, and
    // the mode is expected to be Package.
    resources->InitResources([&](bool ok) { inited = ok; });
    frames.StepUntil([&] { return inited.has_value(); });
    ASSERT_TRUE(inited.value_or(false));
    EXPECT_EQ(resources->Mode(), ResourceMode::Package);
    EXPECT_TRUE(resources->GetResourceGroup("Cat")->ready);
    EXPECT_EQ(resources->HasAsset("Assets/Pictures/Nope.png"), HasAssetResult::NotExist);

    std::string name, failed;
    // The counter belongs to the class and may already have been raised, so only the difference is
    // compared.
    int missing = Log::MissingCount();
    resources->LoadAsset(
        "Assets/Pictures/Icons/Cat.png",
        {[&](const std::string&, const AssetRef& a, float, const UserData&) { name = a->Name(); },
         [&](const std::string&, LoadResourceStatus, const std::string& e, const UserData&) { failed = e; }});
    // The success callback is null, so only the failure is handled, and its status is checked on
    // the spot.
    resources->LoadAsset("Assets/Pictures/Nope.png", {nullptr, [&](const std::string&, LoadResourceStatus s,
                                                                   const std::string& e, const UserData&) {
                                                          failed = e;
                                                          EXPECT_EQ(s, LoadResourceStatus::NotExist);
                                                      }});
    // A decoder failing with an error of its own still answers, as damaged contents.
    std::optional<LoadResourceStatus> undecoded;
    std::string undecodedError;
    resources->LoadAsset("Assets/Pictures/Cat.unreadable", {nullptr, [&](const std::string&, LoadResourceStatus s,
                                                                         const std::string& e, const UserData&) {
                                                                undecoded = s;
                                                                undecodedError = e;
                                                            }});
    // Waits for all three answers without assuming their order. If one never comes, the
    // expectations below fail on the value it left unset.
    frames.StepUntil([&] { return !name.empty() && !failed.empty() && undecoded.has_value(); });
    EXPECT_EQ(undecoded, LoadResourceStatus::AssetError);
    // The decoder's own text reaches the callback unchanged.
    EXPECT_EQ(undecodedError, "not a picture this decoder knows");
    EXPECT_EQ(name, "Cat");
    EXPECT_NE(failed.find("Assets/Pictures/Nope.png"), std::string::npos);
    // Exactly one more: the asset that is there but cannot be decoded does not count as missing.
    EXPECT_EQ(Log::MissingCount(), missing + 1) << "an asset the package lacks is told";
    fs::remove_all(root);
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

TEST_F(ResourceUpdateTest, VerificationDropsADamagedInstalledFileSoItIsFetchedAgain)
{
    auto v1 = Publish(1, {{"Assets/DataTables/UIForm.txt", "forms v1", "DataTable"}});
    ASSERT_TRUE(UpdateList(v1));
    ASSERT_TRUE(UpdateGroup("DataTable"));
    // The replacement is as long as the original, 8 bytes, so the damage shows in the contents and
    // not in the size.
    File::WriteAtomic(m_root / "data" / "resources" / m_fileOf["Assets/DataTables/UIForm.txt"],
                      std::string_view("forms v2"));
    std::optional<bool> verified;
    m_resources->VerifyResources([&](bool ok) { verified = ok; });
    ASSERT_TRUE(m_frames.StepUntil([&] { return verified.has_value(); }));
    // The group drops back to not ready, and this is what makes the next UpdateGroup fetch the
    // file again.
    EXPECT_FALSE(m_resources->GetResourceGroup("DataTable")->ready);
    ASSERT_TRUE(UpdateGroup("DataTable"));
    // The original text proves a new download, as the damaged copy would have given "forms v2".
    EXPECT_EQ(Load("Assets/DataTables/UIForm.txt"), "forms v1");
}

}  // namespace
}  // namespace tess

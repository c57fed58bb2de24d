/*
 * Checks the settings store: values pass through an exchangeable helper, while the store itself
 * keeps a registry of the names to back up and their types. The registry lives in the preferences
 * and is written when it changes, apart from the values, which wait for a save. Tests make a
 * second store with NewStore() to see what a restart would read, or name another helper type to
 * change where the values go.
 */
#include "SettingStoreFixture.h"

#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "game/data/PreferencesSettingHelper.h"
#include "game/data/SqlManager.h"

using namespace CloudBackup::Runtime;
using tess::Preferences;

namespace {

// A name that is not registered gives an empty string, so a failed lookup shows up as an ordinary
// mismatch.
std::string TypeOf(const SettingMgr& store, const std::string& name)
{
    auto it = store.BackupValueTypes().find(name);
    return it == store.BackupValueTypes().end() ? "" : it->second->FullName;
}

}  // namespace

// The registered type follows the last flagged write, so Int32 becomes Boolean here. Removing one
// value or all of them leaves the registry as it was, so a backup still knows the name.
TEST_F(SettingStoreTest, TheBackupFlagRegistersTheLastTypeAndNothingUnregisters)
{
    m_store->SetInt("Key", 3, true);
    m_store->SetBool("Key", true, true);
    EXPECT_EQ(TypeOf(*m_store, "Key"), "System.Boolean");
    m_store->SetInt("Key", 4, false);
    EXPECT_EQ(TypeOf(*m_store, "Key"), "System.Boolean") << "an unflagged write keeps the registration";
    m_store->SetString("Local", "x", false);
    EXPECT_FALSE(m_store->IsRecordedBackupValue("Local"));

    EXPECT_TRUE(m_store->RemoveSetting("Key"));
    EXPECT_FALSE(m_store->HasSetting("Key"));
    EXPECT_TRUE(m_store->IsRecordedBackupValue("Key"));
    m_store->DeleteAll();
    EXPECT_TRUE(m_store->IsRecordedBackupValue("Key"));
}

TEST_F(SettingStoreTest, TheRegistryIsStoredWhenItChangesAndSurvivesARestartWithoutASave)
{
    m_store->SetInt("CoinCacheKey", 10, true);
    m_store->SetInt("HintCacheKey", 2, true);
    EXPECT_EQ(Preferences::GetString(SettingMgr::kRegistryKey),
              R"({"CoinCacheKey":"System.Int32","HintCacheKey":"System.Int32"})");
    // Nothing was saved in between; the second store finds the registry in the preferences, where
    // the flagged writes put it.
    auto* again = NewStore();
    EXPECT_EQ(TypeOf(*again, "HintCacheKey"), "System.Int32") << "a kill before the save keeps the registry";
}

TEST_F(SettingStoreTest, AStoredRegistryThatCannotBeReadStartsEmptyAndUnknownTypesAreDropped)
{
    // An unknown type name costs only its own entry, as with B in the first case. A value that is
    // not a string, a list at the top or text that is not JSON empties the whole registry, so even
    // a good entry A is lost.
    struct Case {
        const char* stored;
        std::vector<std::string> names;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"A":"System.Int32","B":"No.Such.Type","C":"System.String"})", {"A", "C"}},
             {R"(["System.Int32"])", {}},
             {R"({"A":"System.Int32","B":5})", {}},
             {"not json", {}},
         }) {
        Preferences::SetString(SettingMgr::kRegistryKey, c.stored);
        auto* store = NewStore();
        std::vector<std::string> names;
        for (auto& [name, type] : store->BackupValueTypes()) names.push_back(name);
        EXPECT_EQ(names, c.names) << c.stored;
    }
}

TEST_F(SettingStoreTest, WithoutAHelperOnlyTheRegistryAnswers)
{
    // A helper type that cannot be found leaves the store without one. Questions about the
    // registry still work, but reading, writing and saving throw.
    auto* bare = NewStore("No.Such.Helper");
    EXPECT_FALSE(bare->IsRecordedBackupValue("CoinCacheKey"));
    try {
        bare->GetInt("CoinCacheKey");
        FAIL() << "expected a throw";
    } catch (const tess::Error& e) {
        EXPECT_EQ(e.Message(), "Setting helper is invalid.");
    }
    EXPECT_THROW(bare->SetInt("CoinCacheKey", 1, true), tess::Error);
    // The value has to be written before its name is registered; the other way round, a refused
    // write would leave a name with no value.
    EXPECT_FALSE(bare->IsRecordedBackupValue("CoinCacheKey")) << "a refused write registers nothing";
    EXPECT_THROW(bare->Save(), tess::Error);
}

// The argument is the time in seconds, and the throttle starts at 0: 3 is too early, 6 saves, 8 is
// only 2 after that, and 11.5 is 5.5 after it.
TEST_F(SettingStoreTest, PauseAndFocusSaveAtMostOnceInFiveSecondsAndQuitAlwaysSaves)
{
    auto saved = [&] { return !m_settings->HasUnsavedChanges(); };
    m_store->SetInt("A", 1, false);
    m_store->PauseSave(3);
    EXPECT_FALSE(saved()) << "within five seconds of the start";
    m_store->PauseSave(6);
    EXPECT_TRUE(saved());
    m_store->SetInt("A", 2, false);
    m_store->PauseSave(8);
    EXPECT_FALSE(saved()) << "two seconds after the last save";
    m_store->PauseSave(11.5);
    EXPECT_TRUE(saved());
}

TEST_F(SettingStoreTest, QuitSavesEvenRightAfterAThrottledSave)
{
    // The application exists before this store is made, and OnQuit reaches the store through it.
    tess::Application app;
    auto* store = NewStore();
    store->PauseSave(6);
    // This write comes after the throttled save, so there is something unsaved that only the quit
    // can write.
    store->SetInt("A", 1, true);
    ASSERT_TRUE(m_settings->HasUnsavedChanges());
    app.OnQuit();
    EXPECT_FALSE(m_settings->HasUnsavedChanges());
}

TEST_F(SettingStoreTest, StringArraysJoinAndSplitAtTheSeparator)
{
    m_store->SetStringArray("List", {"a", "", "b"}, '&', true);
    EXPECT_EQ(m_store->GetString("List"), "a&&b");
    EXPECT_EQ(m_store->GetStringArray("List", '&'), (std::vector<std::string>{"a", "", "b"}));
    // An empty list is stored as an empty text, which splits into one empty string and not into an
    // empty list. A missing key gives a list holding the key's own name, so callers that care must
    // ask HasSetting first.
    m_store->SetStringArray("Empty", {}, '&', false);
    EXPECT_EQ(m_store->GetStringArray("Empty", '&'), (std::vector<std::string>{""}));
    EXPECT_EQ(m_store->GetStringArray("Missing", '&'), (std::vector<std::string>{"Missing"}));
    EXPECT_EQ(TypeOf(*m_store, "List"), "System.String");
}

TEST_F(SettingStoreTest, TheGameHelperForwardsToTheFrameworkSettingsAndDeletesTheDatabaseFile)
{
    auto* sql = m_scene->Root().CreateChild("Sql")->AddComponent<Tessary2::SqlManager>();
    // Running a statement makes sure the database file exists, and Close() releases it before
    // DeleteAll removes it.
    sql->Db().Execute("CREATE TABLE T (x INTEGER)");
    sql->Close();
    ASSERT_TRUE(tess::File::Exists(sql->DatabasePath()));

    m_store->SetInt("A", 1, true);
    EXPECT_EQ(m_settings->GetInt("A"), 1);
    EXPECT_TRUE(m_store->RemoveSetting("NeverThere")) << "removal answers true either way";
    std::vector<std::string> names;
    m_store->GetAllSettingNames(&names);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    EXPECT_THROW(m_store->GetAllSettingNames(nullptr), tess::Error);
    // The stored value is the number 1, which cannot be read as an object.
    EXPECT_THROW(m_store->GetObject(CloudBackupUtility::Assembly::Object(), "A"), tess::Error);

    m_store->DeleteAll();
    EXPECT_EQ(m_settings->Count(), 0u);
    EXPECT_FALSE(tess::File::Exists(sql->DatabasePath()));
    m_store->DeleteAll();  // no file left: only the settings are emptied
}

// Unlike the game's helper, this one answers false when the key to remove is missing. It cannot
// list its keys, which it shows with a count of -1 and no value for the names.
TEST_F(SettingStoreTest, ThePreferencesHelperKeepsBoolsAsIntsAndCannotList)
{
    auto* store = NewStore(PreferencesSettingHelper::kFullTypeName);
    store->SetBool("Flag", true, false);
    EXPECT_EQ(store->GetInt("Flag"), 1);
    EXPECT_TRUE(store->GetBool("Missing", true));
    EXPECT_FALSE(store->RemoveSetting("Missing"));
    EXPECT_TRUE(store->RemoveSetting("Flag"));
    EXPECT_FALSE(Preferences::HasKey("Flag"));
    EXPECT_EQ(store->Count(), -1);
    EXPECT_FALSE(store->GetAllSettingNames().has_value());
    store->SetObject("Obj", tess::Json{{"a", 1}}, false);
    // Objects are kept as JSON text indented by two spaces, so the comparison includes the line
    // breaks.
    EXPECT_EQ(Preferences::GetString("Obj"), "{\n  \"a\": 1\n}");
    EXPECT_EQ(store->GetObject(CloudBackupUtility::Assembly::Object(), "Obj")->GetInt("a"), 1);
}

/*
 * Checks the snapshot format of the backup from the store to the archive and back. The store
 * writes its registered values and a packed list of their types as one JSON object; version and
 * time are added, PlayerBackupData parses the result, and ApplyPlayerBackupData puts it onto a
 * store. External tools unpack the type list and decrypt the archive, so a change that still
 * round-trips within the game but breaks the stored format is caught too. The rest covers the
 * utilities beneath: cipher, compression, version numbers and creating helpers by type name.
 */
#include "SettingStoreFixture.h"

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "game/data/PlayerBackupData.h"
#include "game/data/PreferencesSettingHelper.h"

using namespace CloudBackup::Runtime;
using Compression = CloudBackupUtility::Compression;

namespace {

// Sixteen bytes, as AES-128 requires; the hex key in the archive test spells out the same bytes.
constexpr const char* kKey = "0123456789abcdef";

// What the cloud-backup manager adds before it sends or archives a snapshot.
tess::Json WithVersionAndTime(tess::Json json)
{
    // The store's own JSON lacks these two fields, so a snapshot taken straight from it has to
    // pass through here before it is parsed.
    json[PlayerBackupData::kVersionKey] = "105";
    json[PlayerBackupData::kCreateTimeKey] =
        tess::DateTime(2026, 12, 18, 2, 50, 51).ToString(PlayerBackupData::kTimeFormat);
    return json;
}

std::string Types(const tess::Json& snapshot)
{
    return Compression::Decompress(snapshot[PlayerBackupData::kTypesKey].AsString());
}

// Builds a snapshot by hand, which allows type lists that disagree with the values and that the
// store itself would not write.
tess::Json Snapshot(const std::string& types, tess::Json values = tess::Json::Object())
{
    values[PlayerBackupData::kTypesKey] = Compression::Compress(types);
    return WithVersionAndTime(std::move(values));
}

// An empty result means that parsing succeeded. Errors of a type other than tess::Error pass
// through and fail the test.
std::string ErrorOf(const tess::Json& json)
{
    try {
        PlayerBackupData data(json);
    } catch (const tess::Error& e) {
        return e.Message();
    }
    return "";
}

}  // namespace

TEST_F(SettingStoreTest, ASnapshotRoundTripsAndAnIndependentReaderUnpacksItsTypeList)
{
    m_store->SetInt("CoinCacheKey", 250, true);
    m_store->SetString("All_Level_Progress", "a_0.5_64_1", true);
    m_store->SetBool("IsGuideOver", true, true);
    m_store->SetFloat("Volume", 0.12345f, true);
    m_store->SetFloat("Half", 0.0625f, true);
    m_store->SetString("Gone", "x", true);
    // The removed key stays registered but has no value, so it must be missing from both the
    // values and the type list.
    m_store->RemoveSetting("Gone");
    m_store->SetInt("LocalOnly", 9, false);

    tess::Json snapshot = WithVersionAndTime(m_store->GetBackupDataJson());
    std::string text = snapshot.Dump();
    EXPECT_EQ(text.find('\n'), std::string::npos) << "written compact";
    EXPECT_EQ(snapshot.Keys(),
              (std::vector<std::string>{"CoinCacheKey", "All_Level_Progress", "IsGuideOver", "Volume", "Half",
                                        PlayerBackupData::kTypesKey, PlayerBackupData::kVersionKey,
                                        PlayerBackupData::kCreateTimeKey}));
    EXPECT_EQ(snapshot["Volume"].Dump(), "0.123");
    // Floats keep three decimals. 0.0625 is exact in binary and therefore a true tie between 0.062
    // and 0.063; rounding half up would give 0.063.
    EXPECT_EQ(snapshot["Half"].Dump(), "0.062") << "a half rounds to even";
    EXPECT_EQ(snapshot[PlayerBackupData::kCreateTimeKey].AsString(), "12/18/2026 02:50:51");

    // Entries are name, underscore and full type name, joined by commas in the order of
    // registration.
    const std::string expectedTypes = "CoinCacheKey_System.Int32,All_Level_Progress_System.String,"
                                      "IsGuideOver_System.Boolean,Volume_System.Single,Half_System.Single";
    EXPECT_EQ(Types(snapshot), expectedTypes);
    std::string packed = snapshot[PlayerBackupData::kTypesKey].AsString();
    // The -15 tells zlib to expect raw deflate data without header or checksum. The packed text
    // can go to the shell unquoted because base64 uses letters, digits, +, / and =.
    EXPECT_EQ(Run("python3 -c 'import base64,sys,zlib; "
                  "sys.stdout.write(zlib.decompress(base64.b64decode(sys.argv[1]), -15).decode())' " +
                  packed),
              expectedTypes);

    // Onto a fresh device: every value arrives, registered under the snapshot's types.
    PlayerBackupData parsed(tess::Json::Parse(text));
    EXPECT_EQ(parsed.DataVersion, "105");
    EXPECT_EQ(parsed.CreateTime, "12/18/2026 02:50:51");
    // Settings and preferences are both emptied, so what the new store returns can only come from
    // the snapshot.
    m_settings->RemoveAllSettings();
    tess::Preferences::DeleteAll();
    auto* fresh = NewStore();
    fresh->ApplyPlayerBackupData(&parsed);
    EXPECT_EQ(fresh->GetInt("CoinCacheKey"), 250);
    // The name contains underscores itself: All_Level_Progress_System.String has to split before
    // System.String, not after All.
    EXPECT_EQ(fresh->GetString("All_Level_Progress"), "a_0.5_64_1") << "split at the last underscore";
    EXPECT_TRUE(fresh->GetBool("IsGuideOver"));
    // The original 0.12345 is gone: the rounding to three decimals is lossy, so the restored value
    // is 0.123.
    EXPECT_FLOAT_EQ(fresh->GetFloat("Volume"), 0.123f);
    EXPECT_FALSE(fresh->HasSetting("LocalOnly"));
    EXPECT_EQ(fresh->GetBackupDataJson().Dump(), m_store->GetBackupDataJson().Dump());
    EXPECT_FALSE(m_settings->HasUnsavedChanges()) << "applying saves";
}

// The four keys cover four outcomes: CoinCacheKey goes from 5 to 40, Extra is removed, Flag
// changes from an integer to a boolean, and Unregistered keeps its 7 because it was not backed up.
TEST_F(SettingStoreTest, ApplyingRemovesLocalBackedUpKeysTheSnapshotLacksAndTakesItsTypes)
{
    m_store->SetInt("CoinCacheKey", 5, true);
    m_store->SetString("Extra", "local", true);
    m_store->SetInt("Flag", 1, true);
    m_store->SetInt("Unregistered", 7, false);
    PlayerBackupData data(
        Snapshot("CoinCacheKey_System.Int32,Flag_System.Boolean", tess::Json{{"CoinCacheKey", 40}, {"Flag", false}}));
    m_store->ApplyPlayerBackupData(&data);

    EXPECT_EQ(m_store->GetInt("CoinCacheKey"), 40);
    EXPECT_FALSE(m_store->HasSetting("Extra"));
    EXPECT_TRUE(m_store->IsRecordedBackupValue("Extra")) << "removed, still registered";
    EXPECT_EQ(m_store->BackupValueTypes().at("Flag")->FullName, "System.Boolean");
    EXPECT_EQ(m_store->GetInt("Unregistered"), 7);
    // Extra is still registered but has no value, so it does not return in the next snapshot.
    EXPECT_EQ(Types(m_store->GetBackupDataJson()), "CoinCacheKey_System.Int32,Flag_System.Boolean");
}

// The bad entry comes second, after a valid 40 for CoinCacheKey. That the 5 survives shows that
// the entries are checked before the first one is written; a loop that checked and wrote in one
// pass would leave half a snapshot applied.
TEST_F(SettingStoreTest, AnEntryOfTheWrongKindChangesNothing)
{
    m_store->SetInt("CoinCacheKey", 5, true);
    m_store->SetString("Extra", "local", true);
    PlayerBackupData data(Snapshot("CoinCacheKey_System.Int32,HintCacheKey_System.Int32",
                                   tess::Json{{"CoinCacheKey", 40}, {"HintCacheKey", "three"}}));
    EXPECT_THROW(m_store->ApplyPlayerBackupData(&data), tess::Error);
    EXPECT_EQ(m_store->GetInt("CoinCacheKey"), 5);
    EXPECT_EQ(m_store->GetString("Extra"), "local");
    EXPECT_FALSE(m_store->IsRecordedBackupValue("HintCacheKey"));

    // Floats are the exception to the rule above: the bad entry is left out and the apply goes on
    // without an error.
    PlayerBackupData badFloat(Snapshot("Volume_System.Single", tess::Json{{"Volume", "loud"}}));
    m_store->ApplyPlayerBackupData(&badFloat);
    EXPECT_FALSE(m_store->HasSetting("Volume")) << "a float that does not parse is skipped";
}

// Parsing happens in the constructor, so a malformed snapshot yields no object that could be
// applied. The messages are compared in full, which ties these checks to their exact wording.
TEST_F(SettingStoreTest, MalformedSnapshotsAreRefusedWhole)
{
    const std::string illegal = "<color=#cf41f2>VelmoCloudBackup</color>  非法的缓存key:";
    EXPECT_EQ(ErrorOf(Snapshot("NoUnderscore", tess::Json{{"NoUnderscore", 1}})), illegal + "NoUnderscore，不包含'_'");
    EXPECT_EQ(ErrorOf(Snapshot("Coins_My.Type", tess::Json{{"Coins", 1}})), illegal + "Coins_My.Type，没有My.Type类型");
    // This type is registered as a component, so a plain lookup by name would find it; a snapshot
    // entry must still refuse it.
    EXPECT_EQ(ErrorOf(Snapshot("Coins_Tessary2.YRMCloudBackupSettingHelper", tess::Json{{"Coins", 1}})),
              illegal + "Coins_Tessary2.YRMCloudBackupSettingHelper，没有Tessary2.YRMCloudBackupSettingHelper类型")
        << "only value types resolve";
    EXPECT_EQ(ErrorOf(Snapshot("A_System.Int32,A_System.Int32", tess::Json{{"A", 1}})), "缓存数据重复了:A");
    EXPECT_NE(ErrorOf(Snapshot("A_System.Int32")), "") << "a listed setting without its value";
    EXPECT_NE(ErrorOf(tess::Json{{PlayerBackupData::kTypesKey, "not base64!"}}), "");
    EXPECT_NE(ErrorOf(tess::Json::Object()), "");

    // A packed list without entries is valid and differs from a missing list, which is refused
    // above.
    PlayerBackupData empty(Snapshot(""));
    EXPECT_TRUE(empty.BackupValuesTypes.empty());
    EXPECT_EQ(empty.DataVersion, "105") << "an empty type list still carries version and time";
    PlayerBackupData none(tess::Json{{PlayerBackupData::kTypesKey, ""}});
    EXPECT_FALSE(none.DataVersion.has_value());
}

// Shows the archive to be plain AES-128 in CBC mode, base64 on one line, with the key's bytes also
// serving as the initialisation vector. Archives already on players' devices depend on these
// settings.
TEST_F(SettingStoreTest, TheArchiveOpensWithTheStandardCipherTool)
{
    CloudBackupUtility::Encryption::SetKey(kKey);
    m_store->SetInt("CoinCacheKey", 250, true);
    std::string text = WithVersionAndTime(m_store->GetBackupDataJson()).Dump();
    CloudBackupUtility::Filer::SaveToFile("PlayerCacheData.txt", text, true);

    // The key in hex, byte for byte: 30 is the character 0 and 66 is f.
    std::string hexKey = "30313233343536373839616263646566";
    auto path = m_dir / "PlayerCacheData.txt";
    EXPECT_EQ(Run("openssl enc -d -a -A -aes-128-cbc -K " + hexKey + " -iv " + hexKey + " -in " + path.string()), text);
    EXPECT_EQ(CloudBackupUtility::Filer::ReadFromFile("PlayerCacheData.txt", true), text);
    // A missing file reads as empty text and does not throw, so callers have to check for that
    // before parsing.
    EXPECT_EQ(CloudBackupUtility::Filer::ReadFromFile("Missing.txt", true), "");
}

// The samples cover a partial block, a text of exactly one 16-byte block, and characters that take
// several bytes in UTF-8.
TEST(CloudBackupUtilityTest, CipherAndCompressionRoundTrip)
{
    CloudBackupUtility::Encryption::SetKey(kKey);
    for (std::string text : {"", "a", "0123456789abcdef", "Tessary ✓ 拼图"}) {
        std::string sealed = CloudBackupUtility::Encryption::Encrypt(text);
        EXPECT_EQ(CloudBackupUtility::Encryption::Decrypt(sealed), text);
        if (!text.empty()) EXPECT_EQ(Compression::Decompress(Compression::Compress(text)), text);
    }
    // Padding is added even when there is nothing to encrypt: one block of 16 bytes, which base64
    // turns into 24 characters.
    EXPECT_EQ(CloudBackupUtility::Encryption::Encrypt("").size(), 24u) << "one padding block";
    // AAAA decodes to 3 bytes, not a multiple of the 16-byte block.
    EXPECT_THROW(CloudBackupUtility::Encryption::Decrypt("AAAA"), tess::Error);
    CloudBackupUtility::Encryption::SetKey("fedcba9876543210");
    // The first 8 characters decode to 6 bytes, again less than a block, so a cut-off archive
    // gives an error and not partial text.
    EXPECT_THROW(CloudBackupUtility::Encryption::Decrypt(CloudBackupUtility::Encryption::Encrypt("x").substr(0, 8)),
                 tess::Error);
    // Clearing the key is allowed and fails later, on use; a key of the wrong length is refused at
    // once.
    CloudBackupUtility::Encryption::SetKey({});
    EXPECT_THROW(CloudBackupUtility::Encryption::Encrypt("x"), tess::Error) << "no key configured";
    EXPECT_THROW(CloudBackupUtility::Encryption::SetKey("short"), tess::Error);
}

// Each of the three parts gets two decimal digits: 0.10.5 gives 0 * 10000 + 10 * 100 + 5 = 1005. A
// different number of parts gives 0, but a part that is not a number throws.
TEST(CloudBackupUtilityTest, VersionNumbers)
{
    struct Case {
        const char* text;
        int number;
    };
    for (auto [text, number] :
         std::vector<Case>{{"0.1.5", 105}, {"1.0.0", 10000}, {"0.10.5", 1005}, {"1.2", 0}, {"1.2.3.4", 0}, {"", 0}})
        EXPECT_EQ(CloudBackupUtility::Version::ConvertVersionStringToNumber(text), number) << text;
    EXPECT_THROW(CloudBackupUtility::Version::ConvertVersionStringToNumber("1.x.0"), tess::Error);
}

// CreateHelper returns the helper together with the node made for it. An unknown name gives a null
// helper, while Assembly::GetType throws when it is given no name.
TEST(CloudBackupUtilityTest, HelpersAreMadeByTypeName)
{
    using Helper = CloudBackupUtility::Helper;
    EXPECT_EQ(Helper::CreateHelper<SettingHelperBase>("No.Such.Type", nullptr).helper, nullptr);
    EXPECT_EQ(Helper::CreateHelper<SettingHelperBase>("", nullptr).helper, nullptr);
    auto made = Helper::CreateHelper<SettingHelperBase>(Tessary2::YRMCloudBackupSettingHelper::kFullTypeName, nullptr);
    ASSERT_NE(made.helper, nullptr);
    EXPECT_NE(made.node, nullptr);
    EXPECT_THROW(CloudBackupUtility::Assembly::GetType(""), tess::Error);

    struct NotAHelper : tess::Component {};
    // The name resolves, but the component is not a SettingHelperBase, so the result is null and
    // not a pointer of the wrong type.
    CloudBackupUtility::Assembly::RegisterComponent<NotAHelper>("Tests.NotAHelper");
    EXPECT_EQ(Helper::CreateHelper<SettingHelperBase>("Tests.NotAHelper", nullptr).helper, nullptr);

    tess::Scene scene("Game");
    auto* preset = scene.Root().CreateChild("Preset")->AddComponent<PreferencesSettingHelper>();
    // With a preset no node is created, so a null node tells the caller that the helper belongs to
    // an existing scene.
    auto same = Helper::CreateHelper<SettingHelperBase>("", preset);
    EXPECT_EQ(same.helper, preset) << "a preset in a scene is used itself";
    EXPECT_EQ(same.node, nullptr);
}

/*
 * Builds a small localization setup for each test and checks text lookup, the language list,
 * switching and restoring a language, and XML dictionaries. Terms go into the language component
 * and rows into a data table, and the manager then reads the table and answers the lookups.
 * Preferences, the GameEntry handles and the manager are reached globally, so each test sets them
 * up afresh. TearDown clears the handles and closes the preferences.
 */
#include "engine/io/Preferences.h"
#include "framework/Frames.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "game/data/DRLocalization.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/XmlLocalizationHelper.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace Tessary2 {
namespace {

// A row: key, then the English text, the traditional Chinese one, and the others empty.
std::string Row(int id, const std::string& key, const std::string& english, const std::string& traditional)
{
    // The leading tab leaves column 0 empty, so the id is in column 1, the key in 2, the note in 3
    // and the English text in 4. The loop adds 15 tabs and the return one more, which puts the
    // traditional text in column 20. The count must follow any change of the table's columns.
    std::string row = "\t" + std::to_string(id) + "\t" + key + "\tnote\t" + english;
    for (int i = 1; i < 16; ++i) row += "\t";
    return row + "\t" + traditional + "\n";
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prefs = TestFolder("loc.json");
        // Removed before opening, so a language stored by an earlier run cannot leak into this
        // one.
        std::filesystem::remove(m_prefs);
        tess::Preferences::Open(m_prefs);
        m_languages = m_frames.Root().AddComponent<tess::LocalizationComponent>();
        // The header names the languages on offer, which is why the language list later holds
        // three. "Empty" has a term as well as a row, so a lookup shows which source wins.
        m_languages->LoadTerms("Key\tEnglish\tChineseTraditional\tGerman\n"
                               "Empty\tfrom terms\tx\tx\n"
                               "TermOnly\tterm text\tterm zh\tterm de\n");
        GameEntry::Localization = m_languages;
        GameEntry::DataTable = m_frames.Root().AddComponent<tess::DataTableComponent>();
        // Ids 1 and 3 share the key "Stay" with different texts, to show which row is kept.
        GameEntry::DataTable->CreateDataTable<DRLocalization>().ParseData(
            Row(1, "Stay", "Stay", "留下") + Row(2, "Empty", "", "") + Row(3, "Stay", "Second", "Second"));
        // Comes last: the call takes no arguments, so the handles and the parsed rows must already
        // be in place.
        LocalizationMgr::ResetInstance().ReadLocalizationDataTable();
    }
    void TearDown() override
    {
        // The handles point at components living in m_frames, which is destroyed only after
        // TearDown, so they are cleared while still valid.
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        // With an error code, remove reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove(m_prefs, ec);
        std::filesystem::remove(m_prefs.string() + ".bak", ec);
    }
    std::filesystem::path m_prefs;
    tess::test::Frames m_frames;
    tess::LocalizationComponent* m_languages = nullptr;
};

TEST_F(LocalizationTest, OwnTableThenTermsThenTheKey)
{
    EXPECT_EQ(Loc::Get("Stay"), "Stay");    // the first row of a key wins
    EXPECT_EQ(Loc::Get("Empty"), "Empty");  // an empty own text shows the key, not the term
    EXPECT_EQ(Loc::Get("TermOnly"), "term text");
    EXPECT_EQ(Loc::Get("Nowhere"), "Nowhere");
    ASSERT_TRUE(m_languages->SetLanguage("ChineseTraditional"));
    EXPECT_EQ(Loc::Get("Stay"), "留下");
    std::string text;
    // Wraps the row with id 1 directly, without going through the manager, to test the lookup by
    // language name alone.
    LocalizationData data(*GameEntry::DataTable->GetDataTable<DRLocalization>()->GetDataRow(1));
    EXPECT_TRUE(data.GetTranslation("Chinese (Traditional)", text));
    EXPECT_EQ(text, "留下");
    EXPECT_FALSE(data.GetTranslation("Klingon", text));
}

TEST_F(LocalizationTest, LanguageListGroupsAndRebuildsAfterASwitch)
{
    auto& first = LocalizationMgr::S().GetLanguagesInfo();
    ASSERT_EQ(first.count(LanguagesGroup::Current), 1u);
    EXPECT_EQ(first.at(LanguagesGroup::Current)[0].languageRealName, "English");
    std::vector<std::string> others;
    for (auto& i : first.at(LanguagesGroup::Other)) others.push_back(i.languageRealName);
    // English is the current language and so is absent here; the remaining two carry their names
    // in their own language.
    EXPECT_EQ(others, (std::vector<std::string>{"繁體中文", "Deutsch"}));

    LocalizationMgr::S().SetLanguage(*LocalizationMgr::S().GetLanguageInfoOfLanguageEnName("German"));
    EXPECT_EQ(tess::Preferences::GetString(LocalizationMgr::kLanguageCacheKey), "German");
    // Fetched again because the switch rebuilds the list; the earlier reference is not read after
    // that point.
    auto& second = LocalizationMgr::S().GetLanguagesInfo();
    EXPECT_EQ(second.at(LanguagesGroup::Current)[0].languageEnName, "German");
    EXPECT_FALSE(LocalizationMgr::S().GetLanguageInfoOfLanguageEnName("Klingon"));
}

// The name table spells traditional Chinese "Chinese (Traditional)", the language package
// "ChineseTraditional": either spelling switches the language, the table's name is stored, and a
// start restores the language from it as from the package's name that earlier versions stored.
TEST_F(LocalizationTest, EitherSpellingOfTraditionalChineseSwitchesToItAndIsRestored)
{
    for (const char* name : {"Chinese (Traditional)", "ChineseTraditional"}) {
        SCOPED_TRACE(name);
        // Back to English on each pass, or the second spelling would pass on the strength of the
        // first one's switch.
        ASSERT_TRUE(m_languages->SetLanguage("English"));
        auto info = LocalizationMgr::S().GetLanguageInfoOfLanguageEnName(name);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->languageRealName, "繁體中文");
        LocalizationMgr::S().SetLanguage(*info);
        EXPECT_EQ(m_languages->Language(), "ChineseTraditional");
        EXPECT_EQ(tess::Preferences::GetString(LocalizationMgr::kLanguageCacheKey), "Chinese (Traditional)");
        EXPECT_EQ(Loc::Get("Stay"), "留下");
        EXPECT_EQ(LocalizationMgr::S().GetLanguagesInfo().at(LanguagesGroup::Current)[0].languageEnName,
                  "Chinese (Traditional)");
    }
    for (const char* stored : {"Chinese (Traditional)", "ChineseTraditional", "German"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(m_languages->SetLanguage("English"));
        // Written straight to the preferences, past the manager, to stand for a name found at
        // start.
        tess::Preferences::SetString(LocalizationMgr::kLanguageCacheKey, stored);
        LocalizationMgr::S().RestoreStoredLanguage();
        EXPECT_EQ(m_languages->Language(), LocalizationMgr::PackageLanguageName(stored));
        // Rules out a name mapping that yields English, with which the line above would pass
        // though nothing was restored.
        EXPECT_NE(m_languages->Language(), "English");
    }
}

TEST_F(LocalizationTest, XmlDictionariesOfTheCurrentLanguage)
{
    auto xml = [](const std::string& body) { return "<Dictionaries>" + body + "</Dictionaries>"; };
    EXPECT_TRUE(XmlLocalizationHelper::ParseData(
        *m_languages,
        xml("<MonthDailyPuzzlesMap Language=\"English\"><String Key=\"a\" Value=\"A\"/></MonthDailyPuzzlesMap>"
            "<MonthDailyPuzzlesMap Language=\"German\"><String Key=\"b\" Value=\"B\"/></MonthDailyPuzzlesMap>")));
    EXPECT_EQ(m_languages->GetString("a"), "A");
    // A dictionary of another language is skipped without making the parse fail.
    EXPECT_FALSE(m_languages->HasRawString("b"));
    // In order: an unclosed root, a wrong root, a key already taken, and an entry without a value.
    // The third relies on "a" having been loaded by the parse above.
    for (std::string bad :
         {std::string("<Dictionaries>"), std::string("<Other/>"),
          xml("<MonthDailyPuzzlesMap Language=\"English\"><String Key=\"a\" Value=\"again\"/></MonthDailyPuzzlesMap>"),
          xml("<MonthDailyPuzzlesMap Language=\"English\"><String Key=\"c\"/></MonthDailyPuzzlesMap>")})
        EXPECT_FALSE(XmlLocalizationHelper::ParseData(*m_languages, bad)) << bad;
}

}  // namespace
}  // namespace Tessary2

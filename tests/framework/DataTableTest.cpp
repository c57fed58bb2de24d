/*
 * Checks the data side of the framework: typed tables read from text or JSON, config values found
 * by dotted name, translated terms with the labels that show them, and tables read in the
 * background. DRUIGroup is the row type shared by the table tests; a table gives it a row, and its
 * answer or exception decides whether the whole parse stands. Tests that wait on frames or scene
 * components use a Frames scene, while plain parsing needs none. Those that write files work in a
 * test folder and remove it at the end.
 */
#include "framework/datatable/DataTable.h"
#include "Frames.h"
#include "framework/config/ConfigComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"

#include "engine/core/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;

// One row in two forms: tab-separated cells read by position, or a JSON object read by name. Both
// fill m_Id, inherited from DataRowBase, by which GetDataRow finds the row.
class DRUIGroup final : public DataRowBase {
public:
    std::string Name;
    int Depth = 0;
    bool ParseDataRow(std::string_view row, const UserData&) override
    {
        // The cells are copies, so they don't depend on the text behind the view. "\t100\tBase\t1"
        // becomes "", "100", "Base", "1".
        std::vector<std::string> cells;
        size_t pos = 0;
        for (size_t tab; (tab = row.find('\t', pos)) != std::string_view::npos; pos = tab + 1)
            cells.emplace_back(row.substr(pos, tab - pos));
        // The last cell has no tab after it, so the loop leaves it over. An empty last cell is
        // kept too and still counts as one.
        cells.emplace_back(row.substr(pos));
        // "\t2\tB" gives three cells and is refused here, before cells[3] could be read past the
        // end.
        if (cells.size() < 4) return false;
        // Cell 0 is what stands before the first tab, empty in a data row, so the id is in cell 1.
        // std::stoi throws when a cell doesn't start with a number, which is the other way a row
        // can fail.
        m_Id = std::stoi(cells[1]);
        Name = cells[2];
        Depth = std::stoi(cells[3]);
        return true;
    }
    bool ParseDataRow(const Json& row, const UserData&) override
    {
        m_Id = row.GetInt("Id");
        Name = row.GetString("Name");
        Depth = row.GetInt("Depth");
        return true;
    }
};

TEST(DataTable, ReadsTextRowsSkippingCommentsAndBlankLines)
{
    DataTable<DRUIGroup> table;
    // The text mixes three line endings on purpose: "\r\n", "\n" and a lone "\r" between rows 2000
    // and 4000. The "#" line and the empty line give no row, which leaves three.
    table.ParseData("# Id\tName\tDepth\r\n\t100\tBase\t1\r\n\n\t2000\tPopup\t3\r\t4000\tAD\t5");
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.GetDataRow(2000)->Name, "Popup");
    EXPECT_EQ(table.GetDataRow(4000)->Depth, 5);
    EXPECT_EQ(table.GetDataRow(7), nullptr);
    // The row with the highest id, 4000, whatever its place in the text.
    EXPECT_EQ(table.MaxIdDataRow()->Name, "AD");
    // Depths are 1, 3 and 5, so two rows pass the filter.
    EXPECT_EQ(table.GetDataRows([](const DRUIGroup& r) { return r.Depth > 1; }).size(), 2u);
}

TEST(DataTable, ABadOrRepeatedRowFailsWholeNamingTheLine)
{
    struct Case {
        const char* text;
        const char* where;
    };
    for (auto c : {Case{"\t1\tA\t1\n# c\n\t2\tB", "UIGroup.txt:3"}, Case{"\t1\tA\t1\n\t1\tB\t2", "UIGroup.txt:2"},
                   Case{"\t1\tA\tx", "UIGroup.txt:1"}}) {
        DataTable<DRUIGroup> table;
        try {
            table.ParseData(c.text, {}, "UIGroup.txt");
            // Reached only if the bad text was accepted, since ParseData must throw before it.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
        // The first two cases hold a good row before the bad one, so a table filled row by row
        // would count 1 here.
        EXPECT_EQ(table.Count(), 0u) << "nothing is half-read";
    }
}

TEST(DataTable, ReadsJsonRows)
{
    DataTable<DRUIGroup> table("UIGroup");
    table.ParseData(R"([{"Id": 1, "Name": "Main", "Depth": 2}])");
    EXPECT_EQ(table.GetDataRow(1)->Depth, 2);
    // The full name is the row type with its namespaces joined by dots, then the name given to the
    // table.
    EXPECT_EQ(table.FullName(), "tess.(anonymous namespace).DRUIGroup.UIGroup");
}

TEST(Config, ReadsNestedValuesByDottedNames)
{
    Node node;
    auto* config = node.AddComponent<ConfigComponent>();
    config->ParseData(R"({"Resource": {"Server": "http://127.0.0.1:1/", "Retries": 3},
                          "Hosts": ["a", "b"], "ArchiveKey": "k", "Flag": true})");
    EXPECT_EQ(config->GetString("Resource.Server"), "http://127.0.0.1:1/");
    EXPECT_EQ(config->GetInt("Resource.Retries"), 3);
    EXPECT_EQ(config->GetStrings("Hosts"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(config->GetBool("Flag"));
    // A name that isn't there gives the caller's default instead of an error.
    EXPECT_EQ(config->GetString("Missing", "def"), "def");
    // An array is valid JSON but has no names to look up, so it is refused just as the broken text
    // below is.
    EXPECT_THROW(config->ParseData("[1]"), Error);
    EXPECT_THROW(config->ParseData("{"), Error);
}

TEST(Localization, TermsFollowTheCurrentLanguage)
{
    test::Frames frames;
    Node& node = frames.Root();
    auto* loc = node.AddComponent<LocalizationComponent>();
    // The header row names the languages, one column each. OnlyEn has an empty German cell, which
    // the test uses below as a missing translation.
    loc->LoadTerms("Key\tEnglish\tGerman\nStay\tStay\tBleiben\nOnlyEn\tHello\t\n");
    std::vector<std::string> heard;
    // The signal is static and not tied to this component, and the handler writes to a local
    // vector, so the connection is kept in order to cut it further down.
    tess::Connection id =
        LocalizationComponent::OnLanguageChanged().Connect([&](const std::string& l) { heard.push_back(l); });
    ASSERT_TRUE(loc->SetLanguage("English"));
    EXPECT_EQ(loc->GetTerm("Stay"), "Stay");
    ASSERT_TRUE(loc->SetLanguage("German"));
    EXPECT_EQ(loc->GetTerm("Stay"), "Bleiben");
    EXPECT_FALSE(loc->GetTerm("OnlyEn").has_value()) << "an empty cell is no text";
    EXPECT_FALSE(loc->SetLanguage("French")) << "the terms have no French";
    EXPECT_EQ(loc->Language(), "German");
    // Two entries for three calls: the refused switch to French told nobody and left German
    // current.
    EXPECT_EQ(heard, (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(loc->EnabledLanguages(), (std::vector<std::string>{"English", "German"}));
    // The terms have no Korean column, so the answer falls back to English.
    EXPECT_EQ(loc->SupportedLanguageFor("Korean"), "English");
    EXPECT_EQ(LocalizationComponent::LanguageCode("ChineseTraditional"), "zh-TW");
    id.Disconnect();

    // A keyed label follows the switch.
    auto* label = node.CreateChild("Label")->AddComponent<Text>();
    // A leading "@" makes the rest a key that is looked up in the terms. An unknown key is shown
    // without the "@".
    label->SetText("@Stay");
    EXPECT_EQ(label->GetText(), "Bleiben");
    loc->SetLanguage("English");
    EXPECT_EQ(label->GetText(), "Stay");
    // The count belongs to the whole process, so the checks compare with its value here and not
    // with zero.
    int missing = Log::MissingCount();
    label->SetText("@Unknown");
    EXPECT_EQ(label->GetText(), "Unknown");
    EXPECT_EQ(Log::MissingCount(), missing + 1) << "a key the terms lack is told";
    // The language is English again by now, and there OnlyEn has the text "Hello".
    label->SetText("@OnlyEn");
    EXPECT_EQ(Log::MissingCount(), missing + 1) << "a term that is there is no missing key";
    // A header with an unknown language name is refused, and so is a text that gives the same key
    // twice.
    EXPECT_THROW(loc->LoadTerms("Key\tKlingon\n"), Error);
    EXPECT_THROW(loc->LoadTerms("Key\tEnglish\nA\tx\nA\ty\n", "texts.tsv"), Error);

    EXPECT_TRUE(loc->AddRawString("k", "v"));
    // The first value of a raw string stays; adding the same key again is turned down without an
    // exception.
    EXPECT_FALSE(loc->AddRawString("k", "w"));
    EXPECT_EQ(loc->GetString("nope"), "<NoKey>nope");
    // Two more than at the start: "Unknown" from the label and "nope" from GetString.
    EXPECT_EQ(Log::MissingCount(), missing + 2);
}

TEST(Localization, DeviceLanguageComesFromTheLocale)
{
    struct Case {
        const char* lang;
        const char* expected;
    };
    // Chinese is told apart by region, TW against CN, while "nb" maps to Norwegian by its language
    // part. "C" names no language and gives English.
    for (auto c : {Case{"de_DE.UTF-8", "German"}, Case{"zh_TW.UTF-8", "ChineseTraditional"}, Case{"zh_CN", "Chinese"},
                   Case{"nb_NO", "Norwegian"}, Case{"C", "English"}}) {
        // The variable belongs to the process, and SystemLanguage has to read it at each call for
        // the cases to differ. It is unset after the loop so that later tests don't see the last
        // value.
        setenv("LANGUAGE", c.lang, 1);
        EXPECT_EQ(LocalizationComponent::SystemLanguage(), c.expected) << c.lang;
    }
    unsetenv("LANGUAGE");
}

TEST(Localization, EveryScenesTermsAreThePackagesAndAChangedFileIsReadAnew)
{
    fs::path root = TestFolder("terms-package");
    fs::remove_all(root);
    // Each package's list is of another length: the package's list is read again when its file
    // changes in length or time, and two lists written within one tick of the file clock share a
    // time.
    auto package = [&](const std::string& terms, const std::string& group) {
        // A file is stored under its own hash, in a folder named by the first two digits: a hash
        // starting "ab12" goes to files/ab/ab12 and so on. New terms therefore get a new path.
        std::string sha = Codec::Sha256Hex(terms);
        std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
        VersionList list;
        list.Set({std::string(PackageKeys::Terms), file, static_cast<int64_t>(terms.size()), sha, group});
        File::CreateDirectories(root / "files" / sha.substr(0, 2));
        File::WriteAtomic(root / file, terms);
        // The list is written after the file it names, so it doesn't point at something not yet
        // there.
        File::WriteAtomic(root / "VersionList.txt", list.Write());
    };
    // A scene's components, as each scene makes them: the terms of the package as it is then.
    auto scene = [&](const char* key, const std::string& language) {
        // The scene ends when the lambda returns. The results leave as copies, and whatever the
        // next call finds again was kept outside the scene.
        test::Frames frames;
        auto* resources = frames.Root().AddComponent<ResourceComponent>();
        resources->SetReadOnlyPath(root);
        auto* loc = frames.Root().AddComponent<LocalizationComponent>();
        loc->LoadTermsOf(*resources);
        return std::make_pair(loc->GetTerm(key, language).value_or("(none)"), loc->EnabledLanguages());
    };
    package("Key\tEnglish\tGerman\nStay\tStay\tBleiben\n", "Base");
    EXPECT_EQ(scene("Stay", "German").first, "Bleiben");
    // The package hasn't changed since the last call, so a new scene must come to the same terms
    // and languages.
    auto again = scene("Stay", "German");
    EXPECT_EQ(again.first, "Bleiben");
    EXPECT_EQ(again.second, (std::vector<std::string>{"English", "German"}));
    package("Key\tEnglish\tFrench\nStay\tStay\tReste\nGo\tGo\tVa\n", "Update");
    auto changed = scene("Go", "French");
    EXPECT_EQ(changed.first, "Va");
    EXPECT_EQ(changed.second, (std::vector<std::string>{"English", "French"}));
    // The second package has no German column, and nothing of the first one's may linger.
    EXPECT_EQ(scene("Stay", "German").first, "(none)");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tess

#include "Frames.h"
#include "engine/io/File.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "support/TestFolder.h"

namespace tess {
namespace {

TEST(DataTableComponent, ReadsAsynchronouslyAndTellsSuccessOrFailureWithTheUserData)
{
    test::Frames frames;
    auto* events = frames.Root().AddComponent<EventComponent>();
    auto* tables = frames.Root().AddComponent<DataTableComponent>();
    auto dir = TestFolder("tables");
    std::filesystem::create_directories(dir);
    File::WriteAtomic(dir / "UIGroup.txt", "#\tId\tName\tDepth\n\t1\tMain\t2\n");
    File::WriteAtomic(dir / "Bad.txt", "\t1\tMain\tdeep\n");
    // Only its address matters: it is passed as user data and recognised again in the event.
    Node owner;
    std::vector<std::string> heard;
    // Both handlers are in place before the first read starts, so neither result can be missed.
    events->Subscribe(LoadDataTableSuccessEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          auto& s = static_cast<LoadDataTableSuccessEventArgs&>(e);
                          heard.push_back(std::string(s.Data.Is(&owner) ? "mine " : "other ") + s.DataTableAssetName);
                      }));
    events->Subscribe(LoadDataTableFailureEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          heard.push_back("failed " + static_cast<LoadDataTableFailureEventArgs&>(e).ErrorMessage);
                      }));
    auto& groups = tables->CreateDataTable<DRUIGroup>();
    auto& bad = tables->CreateDataTable<DRUIGroup>("Bad");
    // A table is known by row type and name together. "Bad" can stand beside the unnamed table,
    // but a second unnamed one is refused.
    EXPECT_THROW(tables->CreateDataTable<DRUIGroup>(), Error);
    tables->ReadData(groups, (dir / "UIGroup.txt").string(), 0, &owner);
    tables->ReadData(bad, (dir / "Bad.txt").string());
    EXPECT_EQ(groups.Count(), 0u) << "not at once";
    // The reads finish in later frames, so the scene is stepped until both events have arrived or
    // the time limit ends the wait.
    frames.StepUntil([&] { return heard.size() == 2; });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "mine " + (dir / "UIGroup.txt").string());
    // "deep" is no number, and the message names file and line just as a direct parse does.
    EXPECT_NE(heard[1].find("Bad.txt:1"), std::string::npos) << heard[1];
    EXPECT_EQ(tables->GetDataTable<DRUIGroup>()->GetDataRow(1)->Name, "Main");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tess

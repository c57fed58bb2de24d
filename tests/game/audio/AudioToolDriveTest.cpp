// The sound authoring tool in the running game, played through the driver against a loopback
// CDN: a designer searches, previews, sets a volume, browses the CDN's folders, adds and replaces
// assets and saves, and the CDN ends up with the right tables; a file of the CDN's that does not
// parse is saved over; with the CDN down or slow nothing there is overwritten and every window
// still closes.
#include "CdnServer.h"
#include "SoundFiles.h"

#include "driver/Driver.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/EditWindow.h"
#include "game/audio/FileOperationWindow.h"
#include "game/audio/MainWindow.h"
#include "game/audio/RecentlyPlayWindow.h"
#include "game/audio/UIAudioCustomPlugin.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace Rizuvuvidi::AudioPlugin::Runtime;
using tess::Json;
using tess::test::CdnServer;

namespace {

const std::string kRoot = "SoundProjects/Corvane1/TestDemo/Sound";
const std::string kGroups = kRoot + "/SoundGroupConfigs.json";
const std::string kAssets = kRoot + "/SoundAssetConfigs.json";

std::filesystem::path SourceDir() { return std::getenv("TESSARY_SOURCE_DIR"); }
std::filesystem::path Package() { return std::filesystem::path(BuiltPackage()); }

// The package's own copy of a built-in configuration file.
Json PackageJson(const std::string& key)
{
    std::istringstream list(tess::File::ReadText(Package() / "VersionList.txt"));
    for (std::string line; std::getline(list, line);) {
        if (line.rfind(key + "\t", 0) != 0) continue;
        const auto file = line.substr(key.size() + 1, line.find('\t', key.size() + 1) - key.size() - 1);
        return Json::Parse(tess::File::ReadText(Package() / file));
    }
    return Json();
}

class AudioToolDrive : public ::testing::Test {
protected:
    std::unique_ptr<CdnServer> server = std::make_unique<CdnServer>();
    std::unique_ptr<tess::drive::Driver> driver;
    std::string dataDir;

    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        dataDir = TestFolder("audiotool-" + test).string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override
    {
        if (driver) Settle(120);
        driver.reset();
        Tessary2::GameEntry::ClearHandles();
        tess::Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }

    // The CDN as the designer finds it: the package's tables plus one random sound that only the
    // CDN has, and audio files in two folders.
    void FillCdn()
    {
        Json groups = PackageJson("Assets/Configs/SoundGroupConfigs.json");
        Json assets = PackageJson("Assets/Configs/SoundAssetConfigs.json");
        groups["UISound"]["10099"] = Json{{"Id", 10099},
                                          {"Desc", "only on the cdn"},
                                          {"Name", "Sparkle Ärger"},
                                          {"AssetNames", Json(std::vector<std::string>{"chime"})},
                                          {"IsRandom", true}};
        assets["chime"] =
            Json{{"Suffix", "wav"}, {"Priority", 100},           {"Volume", 0.9}, {"Delay", 0}, {"Passage", 0},
                 {"Loop", 0},       {"AssetPath", "Extra/Bells"}};
        server->Put(kGroups, groups.Dump(1));
        server->Put(kAssets, assets.Dump(1));
        server->Put(kRoot + "/UISounds/click.wav", tess::test::Wave(0.2));
        server->Put(kRoot + "/Extra/Bells/chime.wav", tess::test::Wave(0.2));
        server->Put(kRoot + "/Extra/Ärger.wav", tess::test::Wave(0.2));
        server->Put(kRoot + "/New/beep.ogg", tess::test::Fixture("beep.ogg"));
        server->Put(kRoot + "/New/quiet.mp3", tess::test::Fixture("quiet.mp3"));
    }

    void Start(const std::string& cdnBase)
    {
        Json config = Json::Parse(tess::File::ReadText(SourceDir() / "content/config.json"));
        config["AudioPlugin"]["CdnBaseUrl"] = cdnBase;
        const auto configFile = std::filesystem::path(dataDir) / "config.json";
        tess::File::WriteAtomic(configFile, config.Dump(1), 0644);
        tess::drive::DriverOptions o;
        o.app.dataDir = (std::filesystem::path(dataDir) / "data").string();
        o.app.packageDir = Package().string();
        o.app.configFile = configFile.string();
        // The previews are heard through a sound device: the lengths of their clips are decoded.
        o.soundDevice = true;
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->Execute("past-tutorial");
        driver->Execute("until UIMainForm 30");
        AudioCustomPlugin::SetCdnTimeouts(2, 2);
        driver->Execute("open UIAudioCustomPlugin");
        driver->RunFrames(5);
    }

    // Frames with real time between them, for the CDN's answers and the pool thread.
    void Settle(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            driver->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Until(const std::function<bool()>& done, double seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            driver->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static UIAudioCustomPlugin& Tool() { return *UIAudioCustomPlugin::instance; }
    static MainWindow& Main() { return *Tool().GetMainWindow(); }
    static EditWindow& Edit() { return *Tool().GetEditWindow(); }
    static FileOperationWindow& Files() { return *Tool().GetFileOperationWindow(); }

    void Tap(const tess::Node* node)
    {
        ASSERT_TRUE(node && node->ActiveInScene());
        driver->Tap(node->WorldRect().Center());
        driver->RunFrames(2);
    }
    void TapIn(const tess::Component& owner, const std::string& path) { Tap(owner.GetNode().Find(path)); }
    // Types into the main window's search field, after erasing what it held.
    void Search(const std::string& text)
    {
        TapIn(Main(), "Search");
        const auto* field = Main().GetNode().Find("Search")->GetComponent<tess::InputField>();
        for (size_t i = field->GetText().size(); i > 0; --i) {
            driver->KeyDown(8);  // backspace
            driver->KeyUp(8);
        }
        driver->TypeText(text);
        driver->RunFrames(2);
    }
    void SelectGroup(const std::string& name)
    {
        for (auto* cell : Main().GroupButtons())
            if (cell->GetGroupName() == name) Tap(&cell->GetNode());
    }
    // The row whose label reads `name`.
    SoundItemCell* Row(const std::string& name)
    {
        for (auto* row : Main().Rows())
            if (row->GetNode().Find("Name")->GetComponent<tess::Text>()->GetText() == name) return row;
        return nullptr;
    }
    EditItemCell* AssetRow(const std::string& asset)
    {
        for (auto* row : Edit().Rows())
            if (row->AssetName() == asset) return row;
        return nullptr;
    }
    FileBrowserCell* Cell(const std::string& display)
    {
        for (auto* cell : Files().Cells())
            if (cell->GetDisplayName() == display) return cell;
        return nullptr;
    }
    void OpenFolder(const std::string& name)
    {
        ASSERT_NE(Cell(name), nullptr) << name;
        Tap(&Cell(name)->GetNode());
    }
    void WaitForListing()
    {
        ASSERT_TRUE(Until([] { return Files().IsShown() && !Files().IsListing(); }));
    }

    // The clip a group's sources hold for a file, or null.
    static const AudioClip* Playing(const std::string& group, const std::string& asset)
    {
        auto* g = AudioCustomPlugin::GetAudioGroup(group);
        if (!g) return nullptr;
        for (auto& source : g->Sources())
            if (source->CurrentSoundAssetName() == asset && source->Source()->clip) return source->Source()->clip.get();
        return nullptr;
    }
    std::string Floating() const
    {
        std::string shown;
        for (auto* label : Tool().FloatingTexts())
            if (label && label->GetNode().ActiveSelf()) shown += label->GetText() + "\n";
        return shown;
    }
    Json CdnSound(const std::string& group, const std::string& id) { return server->ReadJson(kGroups)[group][id]; }
};

std::vector<std::string> Names(const Json& list)
{
    std::vector<std::string> out;
    list.ForEach([&](const Json& n) { out.push_back(n.AsString()); });
    return out;
}

TEST_F(AudioToolDrive, ADesignerEditsTheTablesOnTheCdnAndASoundOnlyTheCdnHadSurvives)
{
    FillCdn();
    Start(server->Base());
    ASSERT_TRUE(Tool().IsOpen());

    // Search the interface sounds and preview one: a WAV from the CDN's sound root.
    SelectGroup("UISound");
    EXPECT_EQ(Main().GetCurrentGroup(), "UISound");
    Search("CLIC");
    ASSERT_EQ(Main().Rows().size(), 1u);
    ASSERT_NE(Row("click"), nullptr);
    TapIn(*Row("click"), "Play");
    ASSERT_TRUE(Until([] { return Playing("UISound", "Assets/Sound/UISounds/click.wav") != nullptr; }));
    EXPECT_GT(Playing("UISound", "Assets/Sound/UISounds/click.wav")->Length(), 0.1);

    // Set its volume with the slider and save: the export merges into the CDN's files.
    TapIn(*Row("click"), "Edit");
    ASSERT_TRUE(Edit().IsEditing());
    ASSERT_NE(AssetRow("click"), nullptr);
    tess::Slider* slider = AssetRow("click")->VolumeSlider();
    const tess::Rect track = slider->GetNode().WorldRect();
    driver->Drag(slider->GetNode().Find("Handle")->WorldRect().Center(),
                 {track.x + track.width * 0.33f, track.y + track.height / 2}, 0.3);
    driver->RunFrames(2);
    const float expected = EditItemCell::RoundedVolume(slider->Value());
    EXPECT_NEAR(expected, 0.3f, 0.11f);
    EXPECT_EQ(AssetRow("click")->GetNode().Find("TextAssetVolume")->GetComponent<tess::Text>()->GetText(),
              EditItemCell::VolumeText(slider->Value()));
    TapIn(*AssetRow("click"), "nodeBtn/BtnSave");
    EXPECT_FALSE(Edit().IsEditing());  // a volume save closes the window at once
    ASSERT_TRUE(Until([&] { return Floating().find("配置保存成功") != std::string::npos; })) << Floating();
    EXPECT_FLOAT_EQ(server->ReadJson(kAssets)["click"]["Volume"].AsFloat(), expected);
    EXPECT_EQ(CdnSound("UISound", "10099")["Name"].AsString(), "Sparkle Ärger");
    EXPECT_EQ(CdnSound("Music", "1")["Name"].AsString(), "music");

    // The tables were rebuilt from the CDN, so its own sound now shows; add two files to it, an
    // Ogg and an MP3 picked together from a folder of the CDN's tree.
    // Names show in lower case, and the search ignores case, also beyond ASCII.
    Search("ÄRG");
    ASSERT_EQ(Main().Rows().size(), 1u);
    ASSERT_NE(Row("sparkle ärger"), nullptr);
    Search("spark");
    TapIn(*Row("sparkle ärger"), "Edit");
    ASSERT_TRUE(Edit().IsEditing());
    TapIn(Edit(), "Add");
    WaitForListing();
    EXPECT_EQ(Files().GetNode().Find("Path")->GetComponent<tess::Text>()->GetText(), "Sound");
    ASSERT_EQ(Files().Cells().size(), 3u);  // Extra, New, UISounds: no configuration files
    OpenFolder("Extra");
    // The folder's search ignores case beyond ASCII, and blanks of any script around the text.
    TapIn(Files(), "Search");
    TapIn(Files(), "SearchInput");
    driver->TypeText("\u3000ä ");
    driver->RunFrames(2);
    std::vector<std::string> shown;
    for (auto* cell : Files().Cells())
        if (cell->GetNode().ActiveSelf()) shown.push_back(cell->GetDisplayName());
    EXPECT_EQ(shown, (std::vector<std::string>{"Ärger"}));
    TapIn(Files(), "Search");  // hidden again, every cell shows
    OpenFolder("Bells");
    EXPECT_EQ(Files().GetNode().Find("Path")->GetComponent<tess::Text>()->GetText(), "Sound > Extra > Bells");
    TapIn(Files(), "Home");
    OpenFolder("New");
    TapIn(Files(), "Select");
    ASSERT_TRUE(Files().IsMultiSelectMode());
    Tap(&Cell("beep")->GetNode());
    ASSERT_TRUE(Until([] { return Playing("Other", "New/beep.ogg") != nullptr; }));
    Tap(&Cell("quiet")->GetNode());
    ASSERT_TRUE(Until([] { return Playing("Other", "New/quiet.mp3") != nullptr; }));
    EXPECT_EQ(Files().GetNode().Find("Save/Label")->GetComponent<tess::Text>()->GetText(), "Select 2 Files");
    TapIn(Files(), "Save");
    EXPECT_FALSE(Files().IsShown());
    // Once both files are stored the tool refreshes the open edit window.
    ASSERT_TRUE(Until([&] { return Edit().Rows().size() == 3; }));
    EXPECT_EQ(Names(CdnSound("UISound", "10099")["AssetNames"]), (std::vector<std::string>{"chime", "beep", "quiet"}));
    Json assets = server->ReadJson(kAssets);
    EXPECT_EQ(assets["beep"]["AssetPath"].AsString(), "New");
    EXPECT_EQ(assets["beep"]["Suffix"].AsString(), "ogg");
    EXPECT_EQ(assets["quiet"]["Suffix"].AsString(), "mp3");
    EXPECT_EQ(assets["quiet"]["Passage"].AsInt(), 1);
    EXPECT_FLOAT_EQ(assets["click"]["Volume"].AsFloat(), expected);

    // Replace the first asset with a file of another folder.
    TapIn(*AssetRow("chime"), "nodeBtn/BtnReplace");
    WaitForListing();
    OpenFolder("UISounds");
    Tap(&Cell("click")->GetNode());
    EXPECT_EQ(Files().GetNode().Find("Save/Label")->GetComponent<tess::Text>()->GetText(), "Select 1 Files");
    TapIn(Files(), "Save");
    ASSERT_TRUE(Until([&] { return !Edit().Rows().empty() && Edit().Rows().front()->AssetName() == "click"; }));
    EXPECT_EQ(Names(CdnSound("UISound", "10099")["AssetNames"]), (std::vector<std::string>{"click", "beep", "quiet"}));
    EXPECT_EQ(server->ReadJson(kAssets)["chime"]["AssetPath"].AsString(), "Extra/Bells");  // records stay
    EXPECT_EQ(server->ReadJson(kAssets)["click"]["AssetPath"].AsString(), "UISounds");

    // A removal stores the sound-group file; one that ends after the window closed still has the
    // main window read its group again.
    Row("sparkle ärger")->GetNode().SetName("BeforeRemoval");
    TapIn(*AssetRow("beep"), "nodeBtn/BtnDelete");
    TapIn(Edit(), "Close");
    ASSERT_TRUE(Until([&] { return Names(CdnSound("UISound", "10099")["AssetNames"]).size() == 2; }));
    EXPECT_EQ(Names(CdnSound("UISound", "10099")["AssetNames"]), (std::vector<std::string>{"click", "quiet"}));
    ASSERT_TRUE(Until([&] { return Main().GetNode().FindDeep("BeforeRemoval") == nullptr; }));
    EXPECT_NE(Row("sparkle ärger"), nullptr);
    EXPECT_TRUE(server->ReadJson(kAssets).Find("beep"));  // its record stays

    // The recently-played window lists what was heard.
    TapIn(Main(), "OpenRecently");
    auto* recent = Tool().GetRecentlyPlayWindow();
    ASSERT_TRUE(recent->GetNode().ActiveSelf());
    EXPECT_EQ(recent->RowCount(), 4u);  // the click twice: from the tables and from the folder
    TapIn(*recent, "ClearAll");
    EXPECT_FALSE(recent->GetNode().ActiveSelf());
    EXPECT_TRUE(AudioCustomPlugin::GetPlayRecords().empty());
    TapIn(Main(), "OpenRecently");
    EXPECT_EQ(recent->RowCount(), 0u);

    // The back key closes the window on top, then the tool, and the page under it hears nothing.
    driver->Execute("back");
    driver->RunFrames(2);
    EXPECT_FALSE(recent->GetNode().ActiveSelf());
    EXPECT_TRUE(Tool().IsOpen());
    driver->Execute("back");
    driver->RunFrames(30);
    EXPECT_FALSE(Tool().IsOpen());
    EXPECT_FALSE(Tessary2::UIExtension::HasUIForm(Tessary2::GameEntry::UI, Tessary2::EnumUIForm::UIExitForm));
}

TEST_F(AudioToolDrive, ACdnFileThatDoesNotParseIsSavedOverWithTheToolsTables)
{
    FillCdn();
    server->Put(kGroups, "<html>not the sound groups");
    Start(server->Base());
    SelectGroup("UISound");
    Search("click");
    TapIn(*Row("click"), "Edit");
    TapIn(*AssetRow("click"), "nodeBtn/BtnSave");
    ASSERT_TRUE(Until([&] { return Floating().find("[ExportAllConfigsAsync] 配置保存成功") != std::string::npos; }))
        << Floating();
    // The sound groups are the tool's own, the package's; the asset file was merged.
    const Json groups = server->ReadJson(kGroups);
    EXPECT_EQ(groups.Keys(), PackageJson("Assets/Configs/SoundGroupConfigs.json").Keys());
    EXPECT_FALSE(groups["UISound"].Find("10099"));
    EXPECT_EQ(server->ReadJson(kAssets)["chime"]["AssetPath"].AsString(), "Extra/Bells");
}

enum class Trouble { Down, Slow };

class AudioToolTrouble : public AudioToolDrive, public ::testing::WithParamInterface<Trouble> {};

TEST_P(AudioToolTrouble, ASaveShowsTheRedTextOverwritesNothingAndEveryWindowCloses)
{
    FillCdn();
    const std::string groupsBefore = server->Read(kGroups);
    const std::string assetsBefore = server->Read(kAssets);
    if (GetParam() == Trouble::Slow) server->SetFault(CdnServer::Fault::Slow);
    Start(GetParam() == Trouble::Down ? CdnServer::Unreachable() : server->Base());

    SelectGroup("UISound");
    Search("click");
    TapIn(*Row("click"), "Edit");
    TapIn(*AssetRow("click"), "nodeBtn/BtnSave");
    ASSERT_TRUE(Until([&] { return Floating().find("[ExportAllConfigsAsync] 配置保存失败") != std::string::npos; }, 20))
        << Floating();
    EXPECT_EQ(server->Read(kGroups), groupsBefore);
    EXPECT_EQ(server->Read(kAssets), assetsBefore);

    // The file window opens on a listing that does not come, and closes all the same.
    TapIn(*Row("click"), "Edit");
    TapIn(*AssetRow("click"), "nodeBtn/BtnReplace");
    ASSERT_TRUE(Files().IsShown());
    Until([] { return !Files().IsListing(); }, 6);
    TapIn(Files(), "Close");
    EXPECT_FALSE(Files().IsShown());
    TapIn(Edit(), "Close");
    EXPECT_FALSE(Edit().GetNode().ActiveSelf());
    TapIn(Main(), "OpenRecently");
    TapIn(*Tool().GetRecentlyPlayWindow(), "Close");
    EXPECT_FALSE(Tool().GetRecentlyPlayWindow()->GetNode().ActiveSelf());
    TapIn(Main(), "Close");
    EXPECT_FALSE(Tool().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cdn, AudioToolTrouble, ::testing::Values(Trouble::Down, Trouble::Slow),
                         [](const auto& info) { return info.param == Trouble::Down ? "Down" : "Slow"; });

}  // namespace

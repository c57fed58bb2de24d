// The driver's player is a real one: `past-tutorial` leaves what playing the tutorial through
// leaves, and `home` comes back to the idle main page from every screen a player reaches.
#include "WholeGame.h"
#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"
#include "game/support/ChildRun.h"

#include <sstream>
#include <vector>

namespace Tessary2::test {
namespace {

namespace fs = std::filesystem;

// One launch over `folder`, in a process of its own, playing `lines`; the stores are on the disk
// when it ends. Empty, or what went wrong.
std::string PlayInChild(const fs::path& folder, const std::vector<std::string>& lines)
{
    fs::create_directories(folder);
    std::string device = (folder / "device.json").string();
    tess::File::WriteAtomic(device, R"({"callLog": true})");
    std::string failure;
    int status = tess::test::RunInChild([&] {
        tess::drive::DriverOptions o = tess::test::GameOptions(folder);
        o.app.devicePath = device;
        tess::drive::Driver d(o);
        for (const std::string& line : lines) d.Execute(line);
        d.RunSeconds(1.5);  // the stores reach the disk within a second of a change
        d.Execute("quit");
        d.RunFrames(2);
    });
    return status == 0 ? "" : "the launch ended with status " + std::to_string(status);
}

tess::Json Store(const fs::path& folder, const char* name)
{
    return tess::JsonFile::Load(folder / "data" / name).value;
}

// The keys whose values differ, each with both values.
std::string Differences(const tess::Json& played, const tess::Json& made)
{
    std::ostringstream out;
    played.ForEachMember([&](const std::string& key, const tess::Json& value) {
        if (!made.Contains(key))
            out << key << ": " << value.Dump() << " / missing\n";
        else if (made[key] != value)
            out << key << ": " << value.Dump() << " / " << made[key].Dump() << "\n";
    });
    made.ForEachMember([&](const std::string& key, const tess::Json& value) {
        if (!played.Contains(key)) out << key << ": missing / " << value.Dump() << "\n";
    });
    return out.str();
}

// The `enter_level_id` of every level's start the game reported, in order.
std::vector<int> LevelStarts(const fs::path& folder)
{
    std::vector<int> ids;
    std::istringstream log(tess::File::ReadText(folder / "data" / "device" / "calls.jsonl"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("\"level_start\"") == std::string::npos) continue;
        size_t at = line.find("enter_level_id");
        if (at == std::string::npos) continue;
        at = line.find_first_of("0123456789", at);
        if (at != std::string::npos) ids.push_back(std::stoi(line.substr(at)));
    }
    return ids;
}

constexpr const char* kFrames = "UIGameForm/CompletedFramePart/Panel/Continue";

}  // namespace

// Both stores of `past-tutorial` are those of a new player who played the tutorial through and
// took its reward, and so is their next level: the second game they start.
TEST_F(WholeGame, PastTutorialLeavesWhatPlayingTheTutorialThroughLeaves)
{
    fs::path played = m_dir / "played", made = m_dir / "made";
    ASSERT_EQ(PlayInChild(played, {"until UIGameForm 60", "until UIFinalPhaseGuideForm 30", "wait 5.2", "solve",
                                   "until UIGameFinishedForm 20", "wait 3", "tap UIGameFinishedForm/Normal/Buttons/Get",
                                   "until UIMainForm 30", "wait 5"}),
              "");
    ASSERT_EQ(PlayInChild(made, {"past-tutorial", "wait 5"}), "");
    for (const char* store : {"settings.json", "preferences.json"}) {
        tess::Json a = Store(played, store), b = Store(made, store);
        ASSERT_TRUE(a.IsObject() && b.IsObject()) << store;
        EXPECT_EQ(Differences(a, b), "") << store << ", played / past-tutorial";
    }
    EXPECT_EQ(Store(made, "settings.json")["GuideStepCacheKey"], tess::Json(1));

    ASSERT_EQ(PlayInChild(made, {"past-tutorial", "home", "start animals-friends 36"}), "");
    EXPECT_EQ(LevelStarts(made), (std::vector<int>{1, 2}));
}

// `home` from each screen a player reaches, one after the other in one game, from the first
// tutorial level on: it lands on the idle main page every time.
TEST_F(WholeGame, HomeComesBackFromEveryScreenAPlayerReaches)
{
    tess::drive::Driver& d = Start("2027-03-07T10:00:00", false);
    auto run = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) d.Execute(line);
    };
    // The node under the open form of that name ("UIGameForm/TopBar"), when it shows.
    auto shown = [](const std::string& what) -> tess::Node* {
        size_t slash = what.find('/');
        for (auto* f : GameEntry::UI ? GameEntry::UI->GetAllLoadedUIForms() : std::vector<tess::UIForm*>{}) {
            if (!f->Logic() || !f->Logic()->Available() || f->Logic()->GetNode().Name() != what.substr(0, slash))
                continue;
            tess::Node* node = slash == std::string::npos ? &f->Logic()->GetNode()
                                                          : f->Logic()->GetNode().Find(what.substr(slash + 1));
            if (node && node->ActiveInScene()) return node;
        }
        return nullptr;
    };
    // A picture solved, and its reward taken as it is offered.
    auto finish = [&](const std::string& start) {
        run({start, "solve", "until UIGameFinishedForm 30", "wait 3"});
        for (int i = 0; i < 10 && shown("UIGameFinishedForm"); ++i) {
            for (const char* get : {"Normal/Buttons/Get", "Normal/Buttons/Get1", "Normal/Buttons/FreeX5",
                                    "High/Buttons/HighGet", "High/Buttons/GetFromX"})
                if (tess::Node* button = shown(std::string("UIGameFinishedForm/") + get)) {
                    d.Tap(button->WorldRect().Center());
                    break;
                }
            d.RunSeconds(1);
        }
        d.RunUntil([&] { return shown(kFrames) != nullptr; }, 10, "the frame picker");
    };
    struct Case {
        const char* screen;
        std::function<void()> reach;  // from the idle main page (the first: from the launch)
        std::string shows;            // a form, or a node under one, that shows once it is reached
    };
    const std::vector<Case> cases{
        {"the first tutorial level", [&] { run({"until UIFinalPhaseGuideForm 60"}); }, "UIFinalPhaseGuideForm"},
        // A player who skipped the tutorial meets the tool tip in their next level.
        {"a tool tip", [&] { run({"start animals-friends 36", "until UIGuideTipsForm 20"}); }, "UIGuideTipsForm"},
        {"a level in play", [&] { run({"start land-stream 36", "place 0", "place 1"}); }, "UIGameForm"},
        {"a finished level's reward", [&] { run({"start things-lattice 36", "solve", "until UIGameFinishedForm 30"}); },
         "UIGameFinishedForm"},
        {"the frame picker", [&] { finish("start plants-moss 36"); }, kFrames},
        {"the next pictures",
         [&] {
             finish("start things-clock 36");
             run({std::string("tap ") + kFrames, "wait 3"});
         },
         "UIGameForm/CompletePart/Content/MorePuzzles"},
        {"a daily puzzle's next challenge",
         [&] {
             finish("daily 2027-03-07 36");
             run({std::string("tap ") + kFrames, "wait 3"});
         },
         "UIGameForm/CompletePart/Content/NextChallenge"},
        {"the level form", [&] { run({"open UISelectLevelForm", "until UISelectLevelForm 20"}); }, "UISelectLevelForm"},
        {"the settings", [&] { run({"open UISettingForm", "until UISettingForm 20"}); }, "UISettingForm"},
        // Screens whose only way on is a choice: the data chosen as it stands, the deletion cancelled.
        {"the choice of player data", [&] { run({"open UIChoosePlayerDataForm", "until UIChoosePlayerDataForm 20"}); },
         "UIChoosePlayerDataForm"},
        {"an account being deleted", [&] { run({"open UIAccountDeletingForm", "until UIAccountDeletingForm 20"}); },
         "UIAccountDeletingForm"},
    };
    auto failure = [](const std::function<void()>& play) -> std::string {
        try {
            play();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_EQ(failure(c.reach), "");
        ASSERT_NE(shown(c.shows), nullptr) << c.shows;
        ASSERT_EQ(failure([&] { d.Execute("home 60"); }), "");
        EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    }
}

}  // namespace Tessary2::test

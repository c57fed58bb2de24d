// The driver's player is a real one: `home` comes back to the idle main page from every screen a
// player reaches.
#include "WholeGame.h"

#include <functional>
#include <vector>

namespace Tessary2::test {
namespace {

constexpr const char* kFrames = "UIGameForm/CompletedFramePart/Panel/Continue";

}  // namespace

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

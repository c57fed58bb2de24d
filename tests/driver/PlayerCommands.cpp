// The commands that seed the player's data: `past-tutorial`.
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "engine/io/Preferences.h"
#include "game/data/DataManagerComponent.h"
#include "game/shell/GameEntry.h"

namespace tess::drive {

namespace {

// The guide step of a player who has been through every tutorial.
constexpr int kGuidesDone = -1;

// A player who has finished the tutorial: the start goes to the main page, not into the first
// tutorial level. Given before the game has read its data (the first line of a script), it is
// the guide step a returning player's install keeps; later, the running game's own value.
CommandRegistrar pastTutorial({"past-tutorial", "past-tutorial", 0, 0, [](Driver&, const ScriptLine&) {
                                   if (auto* data = Tessary2::GameEntry::DataManager)
                                       data->SetGuideStep(kGuidesDone);
                                   else
                                       Preferences::SetInt("GuideStepCacheKey", kGuidesDone);
                               }});

}  // namespace

}  // namespace tess::drive

#include "PlayedGame.h"

#include "Figures.h"
#include "driver/Driver.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"

#include <cstdio>

namespace bench {

namespace {

// A dialog or a screen stands over the main page.
bool OverMainPage()
{
    using namespace Tessary2;
    if (!GameEntry::UI) return false;
    for (EnumUIGroup group : {EnumUIGroup::Popup, EnumUIGroup::Top}) {
        tess::UIGroup* g = GameEntry::UI->GetUIGroup(EnumUIGroupName(group));
        if (g && !g->GetAllUIForms().empty()) return true;
    }
    return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm);
}

}  // namespace

PlayedGame::PlayedGame(const std::filesystem::path& folder, glm::ivec2 glSize) : m_dataDir(folder / "data")
{
    tess::drive::DriverOptions o;
    o.app.dataDir = m_dataDir.string();
    o.app.packageDir = PackageDir().string();
    // Today, so that the real game finds the folder as a player left it a moment ago.
    o.date = NowIso();
    o.glSize = glSize;
    o.shotsDir = folder.string();
    m_driver = std::make_unique<tess::drive::Driver>(o);
    m_driver->Execute("past-tutorial");
    m_driver->Execute("until UIMainForm 40");
    m_driver->RunSeconds(4);  // the splash fades and the page's pictures arrive
}

PlayedGame::~PlayedGame() = default;

void PlayedGame::Start(const std::string& picture, int pieces)
{
    constexpr int kTries = 3;
    for (int i = 1;; ++i) {
        try {
            m_driver->Execute("start " + picture + " " + std::to_string(pieces));
            // The first level after the tutorial opens with the drag tutorial's finger, which the
            // player's first touch, on the board, ends: the level then stands still.
            if (Tessary2::UIExtension::HasUIForm(Tessary2::GameEntry::UI, Tessary2::EnumUIForm::UIGuideForm)) {
                m_driver->Execute("tap 540 1100");
                m_driver->RunSeconds(1);
            }
            return;
        } catch (const tess::drive::Failure& e) {
            if (i == kTries) throw;
            std::fprintf(stderr, "start %s %d: %s; again\n", picture.c_str(), pieces, e.what());
            // The main page's back key would ask to quit: it only closes what stands over the page.
            for (int close = 0; close < kTries && OverMainPage(); ++close) {
                m_driver->Execute("back");
                m_driver->RunSeconds(1.5);
            }
            m_driver->RunSeconds(2);
        }
    }
}

}  // namespace bench

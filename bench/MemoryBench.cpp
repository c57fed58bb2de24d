// Memory, each in a process of its own:
//   bare-window     a hidden GL window of the board's size that clears and shows a few frames:
//                   what any GL program holds, which the 400-piece level's peak is taken above
//   growth_percent  the whole game played level after level from the library, each started from
//                   its tile, solved, its
//                   reward taken and left for the main page: resident memory on the main page
//                   after the last level over that after the fifth, in percent
#include "Figures.h"
#include "PlayedGame.h"

#include "driver/Driver.h"
#include "engine/core/Memory.h"
#include "engine/render/Window.h"
#include "engine/scene/Node.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"
#include "game/support/OpenForms.h"

#include <GLES3/gl3.h>
#include <cstdio>
#include <stdexcept>

using namespace Tessary2;
namespace fs = std::filesystem;

namespace {

int MeasureBareWindow(const fs::path&)
{
    tess::Window window(tess::WindowOptions{
        .title = "bench", .logicalSize = {1080, 1920}, .size = {540, 960}, .hidden = true, .vsync = false});
    for (int i = 0; i < 10; ++i) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.Present();
    }
    glFinish();
    return 0;
}

bench::FigureRegistrar bareWindow("bare-window", MeasureBareWindow);

// -- level after level --

constexpr int kPieces = 36;
constexpr int kEarlyLevels = 5;
constexpr int kMaxFailures = 10;
constexpr double kPicturesSeconds = 30;

using test::Open;
using test::Visible;

// Solves the level, takes its reward and leaves by the completion overlay for the main page.
void FinishLevel(tess::drive::Driver& d)
{
    d.Execute("solve");
    d.Execute("until UIGameFinishedForm 30");
    // The claim buttons fade in after the chest: tap the claim on show until the reward is taken.
    for (int i = 0; i < 20 && Open(EnumUIForm::UIGameFinishedForm); ++i) {
        d.RunSeconds(1);
        for (const char* name : {"Get1", "Get", "FreeX5", "HighGet", "GetFromX"}) {
            if (tess::Node* get = Visible(EnumUIForm::UIGameFinishedForm, name)) {
                d.Tap(get->WorldRect().Center());
                break;
            }
        }
    }
    // The frame picker may come first: its continue leads on to the completion overlay.
    for (int i = 0; i < 30 && !Visible(EnumUIForm::UIGameForm, "MorePuzzles"); ++i) {
        d.RunSeconds(1);
        if (tess::Node* next = Visible(EnumUIForm::UIGameForm, "Continue");
            next && !Open(EnumUIForm::UIGameFinishedForm))
            d.Tap(next->WorldRect().Center());
    }
    tess::Node* more = Visible(EnumUIForm::UIGameForm, "MorePuzzles");
    if (!more) throw std::runtime_error("no completion overlay");
    d.RunSeconds(1);
    d.Tap(more->WorldRect().Center());
    d.RunUntil([] { return !Open(EnumUIForm::UIGameForm); }, 20, "the way back");
    d.Execute("until UIMainForm 20");
    d.RunSeconds(2);
}

// Closes with the back key whatever the main page brought up on its return (the day's gifts and
// the like), as a player who wants to play on would.
void CloseOverMainPage(tess::drive::Driver& d)
{
    for (int i = 0; i < 8; ++i) {
        bool over = false;
        for (EnumUIGroup group : {EnumUIGroup::Popup, EnumUIGroup::Top}) {
            tess::UIGroup* g = GameEntry::UI->GetUIGroup(EnumUIGroupName(group));
            over = over || (g && !g->GetAllUIForms().empty());
        }
        if (!over) return;
        d.Execute("back");
        d.RunSeconds(1.5);
    }
}

double ResidentMb() { return double(tess::Memory::TotalReserved()) / (1024.0 * 1024.0); }

// The main page shows all its pictures again: every tile and banner page in view has its own.
bool PicturesShown()
{
    auto* form = GameEntry::UI ? dynamic_cast<VexoForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm))
                               : nullptr;
    if (!form) return false;
    std::vector<UILevelItem*> tiles;
    form->GetNode().GetComponentsInChildren(tiles, false);
    for (UILevelItem* tile : tiles)
        if (tile->Level() && !tile->IconTexture()) return false;
    std::vector<UILibraryBannerItemBase*> banners;
    form->GetNode().GetComponentsInChildren(banners, false);
    for (UILibraryBannerItemBase* banner : banners)
        if (banner->Loading()) return false;
    return true;
}

// Resident memory on the main page once it shows its pictures, which it loads again on return.
double MainPageMb(tess::drive::Driver& d)
{
    try {
        d.RunUntil(PicturesShown, kPicturesSeconds, "the main page's pictures");
    } catch (const tess::drive::Failure& e) {
        std::fprintf(stderr, "growth: %s\n", e.what());
    }
    d.RunSeconds(1);  // a banner's full picture follows its icon
    return ResidentMb();
}

int MeasureGrowth(const fs::path& folder)
{
    bench::PlayedGame game(folder);
    tess::drive::Driver& d = game.Driver();
    std::vector<LevelDataPtr> levels;
    for (const LevelDataPtr& level : GameEntry::LevelData->LibraryUpdatedLevelList())
        if (level) levels.push_back(level);
    if (levels.empty()) {
        std::fprintf(stderr, "growth: the library is empty\n");
        return 2;
    }
    const int total = bench::Quick() ? 2 * kEarlyLevels : 50;
    double early = 0;
    int played = 0, failures = 0;
    for (size_t next = 0; played < total; ++next) {
        const std::string& picture = levels[next % levels.size()]->PictureUniqueName;
        try {
            CloseOverMainPage(d);
            game.Start(picture, kPieces);
            FinishLevel(d);
        } catch (const std::exception& e) {
            // A level the run could not play through is left for the next picture; the memory
            // it took still counts.
            std::fprintf(stderr, "growth: %s not played through: %s\n", picture.c_str(), e.what());
            if (++failures > kMaxFailures) throw;
            // Back to the main page for the next picture, out of the level it may have left open.
            d.Execute("home");
            d.RunSeconds(2);
            continue;
        }
        double now = MainPageMb(d);
        if (++played == kEarlyLevels) {
            early = now;
            bench::LogMemory("the main page after the early levels");
        }
        std::fprintf(stderr, "growth: level %d, %.1f MB\n", played, now);
    }
    double late = MainPageMb(d);
    bench::LogMemory("the main page after the last level");
    std::fprintf(stderr, "growth: %.1f MB after %d levels, %.1f MB after %d\n", early, kEarlyLevels, late, total);
    bench::Report("growth_percent", (late - early) / early * 100);
    return 0;
}

bench::FigureRegistrar growth("growth", MeasureGrowth);

}  // namespace

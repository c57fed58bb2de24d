// The library flung from its top to its bottom: the main page's update each frame (the list
// reusing its rows, tiles filled anew, pictures arriving) with nothing drawn, so that the time is
// the main thread's outside GL. Prints the mean and the longest frame and how many frames took
// more than 8 ms. Printed, never judged.
#include "game/menus/MainPageScene.h"

#include "engine/ui/scroll/RecyclingList.h"
#include "game/menus/library/UILibraryViewPart.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace Tessary2;

namespace {

constexpr int kFlingFrames = 180;  // three seconds from the top to the bottom
constexpr double kBudgetMs = 8;

void BM_LibraryFlungTopToBottom(benchmark::State& state)
{
    if (!std::filesystem::exists(test::Package() / "VersionList.txt")) {
        state.SkipWithError("no baked package (TESSARY_BUILD_DIR names the build)");
        return;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "tessary-bench-mainpage").string();
    std::filesystem::remove_all(dir);
    tess::drive::DriverOptions o;
    o.app.dataDir = dir;
    o.app.packageDir = test::Package().string();
    o.scene = [dir](tess::Application&) { return test::MainPageScene(dir); };
    auto driver = std::make_unique<tess::drive::Driver>(o);
    driver->RunFrames(2);
    GameEntry::DataManager->OnAppLaunch();
    GameEntry::LevelData->ProcessAllLevelResourceData(true);
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIMainForm, tess::UserData::Value(true));
    for (int i = 0; i < 120; ++i) {
        driver->RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm);
    tess::Node* view = form ? form->GetNode().Find("Views/Library") : nullptr;
    auto* library = view ? view->GetComponent<UILibraryViewPart>() : nullptr;
    if (!library || !library->List()) {
        state.SkipWithError("the library did not open");
        return;
    }
    tess::RecyclingList* list = library->List();
    double total = 0, longest = 0;
    int frames = 0, over = 0;
    for (auto _ : state) {
        float end = list->TotalSize();
        for (int f = 0; f <= kFlingFrames; ++f) {
            list->SetScrollPosition(end * f / kFlingFrames);
            auto t0 = std::chrono::steady_clock::now();
            driver->RunFrames(1);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            total += ms;
            longest = std::max(longest, ms);
            over += ms > kBudgetMs ? 1 : 0;
            ++frames;
        }
        list->SetScrollPosition(0);
        driver->RunFrames(1);
    }
    state.counters["frame_ms_mean"] = frames ? total / frames : 0;
    state.counters["frame_ms_max"] = longest;
    state.counters["frames_over_8ms"] = over;
    driver.reset();
    GameEntry::ClearHandles();
    tess::Preferences::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LibraryFlungTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

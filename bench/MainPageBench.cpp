// The library flung with the pointer, in the whole game on an idle main page: pressed, swept over
// a few frames and let go, then left to glide, again and again, down the list and back up. Each
// frame is the game's update alone (input, the list reusing its rows, tiles filled anew, pictures
// arriving) with nothing drawn, so that its time is the main thread's outside GL. The driver waits
// at each frame's end for the pool threads to finish what they were handed, the pictures' decodes
// among it; the game's own loop never waits for them, and that wait is left out too. The log also
// gives each frame's processor time on the main thread, which leaves out the moments a loaded
// machine gave its core to another process, and the slowest frames by where they fell.
//   scroll_worst_ms  the longest of those frames, outside GL
#include "Figures.h"
#include "PlayedGame.h"

#include "driver/Driver.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/ui/UIComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace Tessary2;

namespace {

constexpr int kSweepFrames = 4;
constexpr int kGlideFrames = 90;
constexpr int kFlingFrames = kSweepFrames + 2 + kGlideFrames;
constexpr size_t kSlowestLogged = 6;

int MeasureScroll(const std::filesystem::path& folder)
{
    bench::PlayedGame game(folder);
    tess::drive::Driver& d = game.Driver();
    auto* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm);
    tess::Node* view = form ? form->GetNode().Find("Views/Library") : nullptr;
    auto* library = view ? view->GetComponent<UILibraryViewPart>() : nullptr;
    if (!library || !library->List() || library->RowCount() == 0) {
        std::fprintf(stderr, "scroll: the library did not open\n");
        return 2;
    }
    tess::Rect area = library->List()->GetNode().WorldRect();
    glm::vec2 low = area.Center() - glm::vec2(0, area.height / 4), high = area.Center() + glm::vec2(0, area.height / 4);
    std::vector<double> frames, cpu, withGl, poolWait;
    float furthest = 0;
    auto timed = [&](auto&& input) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = bench::ThreadCpuMs();
        double glStart = tess::Texture::FillGlMs(), waitStart = tess::drive::Driver::PoolWaitMs();
        input();
        d.RunFrames(1);
        double whole = bench::MsSince(start), gl = tess::Texture::FillGlMs() - glStart;
        double wait = tess::drive::Driver::PoolWaitMs() - waitStart;
        poolWait.push_back(wait);
        withGl.push_back(whole - wait);
        frames.push_back(std::max(0.0, whole - wait - gl));
        cpu.push_back(std::max(0.0, bench::ThreadCpuMs() - cpuStart - gl));
        furthest = std::max(furthest, library->List()->ScrollPosition());
    };
    const int flings = bench::Quick() ? 4 : 16;
    for (int f = 0; f < flings; ++f) {
        // Half the flings sweep up (towards the list's end), then back.
        bool down = f < flings / 2;
        glm::vec2 from = down ? low : high, to = down ? high : low;
        timed([&] { d.PointerDown(from); });
        for (int i = 1; i <= kSweepFrames; ++i)
            timed([&] { d.PointerMove(from + (to - from) * (float(i) / kSweepFrames)); });
        timed([&] { d.PointerUp(to); });
        for (int i = 0; i < kGlideFrames; ++i) timed([] {});
    }
    std::fprintf(stderr, "scroll: %zu frames, median %.2f ms, 99th percentile %.2f ms, down to %.0f of %.0f\n",
                 frames.size(), bench::Median(frames), bench::Percentile(frames, 0.99), double(furthest),
                 double(library->List()->TotalSize()));
    std::fprintf(stderr, "scroll: with the GL calls that fill textures: 99th percentile %.2f ms, longest %.2f ms\n",
                 bench::Percentile(withGl, 0.99), bench::Percentile(withGl, 1.0));
    std::fprintf(stderr,
                 "scroll: the main thread's processor time in a frame: 99th percentile %.2f ms, longest %.2f ms\n",
                 bench::Percentile(cpu, 0.99), bench::Percentile(cpu, 1.0));
    std::fprintf(stderr,
                 "scroll: the driver's wait at a frame's end for the pool threads (decoding pictures), left out: "
                 "99th percentile %.2f ms, longest %.2f ms\n",
                 bench::Percentile(poolWait, 0.99), bench::Percentile(poolWait, 1.0));
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a] > frames[b]; });
    for (size_t i = 0; i < std::min(kSlowestLogged, order.size()); ++i) {
        size_t f = order[i];
        std::fprintf(
            stderr,
            "scroll: fling %zu, frame %zu of it: %.2f ms, %.2f ms of them on the processor (%.2f ms with GL, and the "
            "pool waited for %.2f ms)\n",
            f / kFlingFrames + 1, f % kFlingFrames + 1, frames[f], cpu[f], withGl[f], poolWait[f]);
    }
    bench::Report("scroll_worst_ms", bench::Percentile(frames, 1.0));
    return 0;
}

bench::FigureRegistrar scroll("scroll", MeasureScroll);

}  // namespace

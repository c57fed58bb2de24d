#include "engine/render/TextureUploads.h"
#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tess;

namespace {

struct Waiter {
    size_t bytes;
    float distance;
    bool givenUp = false;
};

// Waits for the upload's turn and notes when it came, or that it was given up.
Task<> WaitTurn(int index, Waiter waiter, CancellationToken token, std::vector<std::vector<int>>* frames,
                std::vector<int>* cancelled)
{
    try {
        co_await TextureUploads::Main().Turn(waiter.bytes, [d = waiter.distance] { return d; }, token);
        frames->back().push_back(index);
    } catch (const Error& e) {
        if (e.Kind() == ErrorKind::Cancelled) cancelled->push_back(index);
    }
}

}  // namespace

TEST(TextureUploads, EachFrameLetsThroughItsBudgetNearestFirstAndDropsThoseGivenUp)
{
    auto& uploads = TextureUploads::Main();
    TextureUploads::Budget saved = uploads.GetBudget();
    uploads.SetBudget({2, 1000});
    const Waiter waiters[] = {
        {400, 500}, {400, 0}, {400, 300}, {900, 100}, {100, 50, true}, {5000, 1000},
    };
    std::vector<std::vector<int>> frames(1);
    std::vector<int> cancelled;
    std::vector<CancellationSource> sources(std::size(waiters));
    for (int i = 0; i < int(std::size(waiters)); ++i)
        WaitTurn(i, waiters[i], sources[i].Token(), &frames, &cancelled).Detach();
    EXPECT_EQ(uploads.WaitingCount(), std::size(waiters));
    for (int i = 0; i < int(std::size(waiters)); ++i)
        if (waiters[i].givenUp) sources[i].Cancel();
    for (int frame = 0; frame < 6; ++frame) {
        frames.emplace_back();
        Scheduler::Main().RunFrame();
    }
    uploads.SetBudget(saved);
    // Two a frame within 1000 bytes, nearest first; one that is too big for the room left lets a
    // farther, smaller one go first; one bigger than the whole budget goes alone.
    std::vector<std::vector<int>> expected = {{}, {1, 2}, {3}, {0}, {5}, {}, {}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(cancelled, std::vector<int>{4});
    EXPECT_EQ(uploads.WaitingCount(), 0u);
}

// While a list is dragged or glides, the frame after lets one upload through; once it rests, the
// whole budget again.
TEST(TextureUploads, WhileSomethingMovesAFrameLetsOneThrough)
{
    auto& uploads = TextureUploads::Main();
    TextureUploads::Budget saved = uploads.GetBudget();
    uploads.SetBudget({2, 1 << 20});
    std::vector<std::vector<int>> frames(1);
    std::vector<int> cancelled;
    for (int i = 0; i < 6; ++i) WaitTurn(i, {100, float(i)}, {}, &frames, &cancelled).Detach();
    for (int frame = 0; frame < 4; ++frame) {
        frames.emplace_back();
        Scheduler::Main().RunFrame();
        if (frame < 2) uploads.Moving();  // as a moving view's late update says
    }
    uploads.SetBudget(saved);
    std::vector<std::vector<int>> expected = {{}, {0, 1}, {2}, {3}, {4, 5}};
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(cancelled.empty());
}

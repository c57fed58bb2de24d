/*
 * Runs a snapping carousel through real frames and checks which cell it comes to rest on. Each
 * test builds a Carousel, which wires a scroll view, its content and the snap loop together, then
 * asks for a snap or plays a drag by hand. It lets thirty frames pass so the glide can end, and
 * reads the current cell, the order of the children or the recorded selections. The drag tests
 * write the content position themselves, since no pointer input is fed to the scroll view.
 */
#include "game/foundation/widgets/ScrollSnapLoop.h"
#include "engine/scene/Node.h"
#include "engine/ui/scroll/ScrollView.h"
#include "framework/Frames.h"

#include <gtest/gtest.h>

namespace {

using namespace tess;

// A carousel one cell wide over `count` cells of 100 units.
struct Carousel {
    test::Frames frames;
    ScrollSnapLoop* loop = nullptr;
    Node* content = nullptr;
    std::vector<int> selected;

    Carousel(int count, bool looping, int start)
    {
        Node* view = frames.Root().CreateChild("View");
        view->EditRect().sizeDelta = {100, 100};
        auto* scroll = view->AddComponent<ScrollView>();
        content = view->CreateChild("Content");
        for (int i = 0; i < count; ++i) content->CreateChild("Cell" + std::to_string(i));
        loop = view->AddComponent<ScrollSnapLoop>();
        loop->m_scrollRect = scroll;
        loop->m_content = content;
        loop->m_bLoop = looping;
        loop->m_autoMove = false;
        // The handler captures this, so a Carousel has to stay at the address where it was built;
        // copying or moving one would leave the handler pointing at the old object.
        loop->m_onSelectedEvent.Add([this](int index) { OnSelected(index); });  // the loop is ours
        frames.Step();
        loop->UpdateContent({100, 100}, count, start);
        // Drops whatever selections UpdateContent reported, so a test sees just those caused by
        // its own snaps.
        selected.clear();
    }
    void OnSelected(int index) { selected.push_back(index); }
    void Settle() { frames.Step(30); }
};

TEST(ScrollSnapLoop, LoopingMovesACellToTheEndAndKeepsTheCurrentCellInside)
{
    Carousel c(3, true, 1);
    EXPECT_EQ(c.loop->CurrentIndex(), 1);
    // The carousel asks for frames only while it glides.
    EXPECT_EQ(c.frames.scene->NextUpdate(), Time::kNever);
    c.loop->SnapToNext();
    EXPECT_TRUE(c.loop->IsLerping());
    EXPECT_EQ(c.frames.scene->NextUpdate(), Time::kEveryFrame);
    c.Settle();
    EXPECT_EQ(c.frames.scene->NextUpdate(), Time::kNever);
    // Going from index 1 to 2 would leave the current cell last in the row. Cell0 is moved behind
    // it instead, so the children read Cell1, Cell2, Cell0 and the current cell is again child 1.
    // The next snap wraps from index 2 to 0, hence the recorded 2, 0.
    EXPECT_EQ(c.loop->CurrentCellIndex(), 1);
    EXPECT_EQ(c.content->Child(2)->Name(), "Cell0");
    c.loop->SnapToNext();
    c.Settle();
    EXPECT_EQ(c.selected, (std::vector<int>{2, 0}));
}

TEST(ScrollSnapLoop, WithoutLoopingSnapsStopAtTheEnds)
{
    Carousel c(3, false, 2);
    c.loop->SnapToNext();
    c.Settle();
    EXPECT_EQ(c.loop->CurrentCellIndex(), 2);
    // An index below the range lands on the first cell, whose resting position is x = 0.
    c.loop->SnapToIndex(-4);
    c.Settle();
    EXPECT_EQ(c.loop->CurrentCellIndex(), 0);
    EXPECT_FLOAT_EQ(c.content->Rect().anchoredPosition.x, 0);
}

// A drag that ends `cells` away from the current cell, slowly.
int SnapAfterDrag(float cells)
{
    Carousel c(10, false, 0);
    PointerEventData e;
    e.pressPosition = {500, 50};
    e.position = {500 - cells * 100, 50};
    // Almost no movement in the last step, so that distance alone and not speed decides the
    // result.
    e.delta = {-0.001f, 0};
    c.content->EditRect().anchoredPosition.x = -cells * 100;
    c.loop->OnDrag(e);
    c.loop->OnEndDrag(e);
    c.Settle();
    return c.loop->CurrentCellIndex();
}

TEST(ScrollSnapLoop, TheDistanceDraggedDecidesHowManyCellsToMove)
{
    EXPECT_EQ(SnapAfterDrag(0.03f), 0);
    EXPECT_EQ(SnapAfterDrag(0.5f), 1);
    // The result does not simply round to the nearest cell: 203 units end on cell 2, while 230
    // units end on cell 1.
    EXPECT_EQ(SnapAfterDrag(2.03f), 2);
    EXPECT_EQ(SnapAfterDrag(2.3f), 1);
}

TEST(ScrollSnapLoop, AFastShortFlickIsSpentInTheSameDragStep)
{
    Carousel c(10, false, 0);
    PointerEventData e;
    e.pressPosition = {500, 50};
    e.position = {497, 50};
    e.delta = {-3, 0};  // far above one unit a millisecond
    c.content->EditRect().anchoredPosition.x = -3;
    c.loop->OnDrag(e);
    c.loop->OnEndDrag(e);
    c.Settle();
    EXPECT_EQ(c.loop->CurrentCellIndex(), 0);
}

}  // namespace

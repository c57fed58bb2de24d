#include "engine/ui/scroll/RecyclingList.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// A view 600 x 1000 with a list of `count` rows; every tenth row is a 300-high "Header", the
// others 100-high "Row"s. Cells record the row they show in their tag.
struct Fixture {
    Scene scene{"s"};
    Node* view = nullptr;
    ScrollView* scroll = nullptr;
    RecyclingList* list = nullptr;
    int count;
    int binds = 0;

    explicit Fixture(int rows = 1000, RecyclingList::Direction direction = RecyclingList::Direction::Vertical)
        : count(rows)
    {
        view = scene.Root().CreateChild("View");
        view->EditRect().anchorMin = view->EditRect().anchorMax = view->EditRect().pivot = {0, 0};
        view->EditRect().sizeDelta =
            direction == RecyclingList::Direction::Vertical ? glm::vec2(600, 1000) : glm::vec2(1000, 600);
        view->CreateChild("Content");
        scroll = view->AddComponent<ScrollView>();
        scroll->horizontal = direction == RecyclingList::Direction::Horizontal;
        scroll->vertical = !scroll->horizontal;
        list = view->AddComponent<RecyclingList>();
        list->direction = direction;
        list->lookAhead = 100;
        auto make = [] { return std::make_unique<Node>("cell"); };
        list->AddTemplate("Row", make, 100);
        list->AddTemplate("Header", make, 300);
        RecyclingList::Source source;
        source.count = [this] { return count; };
        source.templateOf = [](int i) { return i % 10 == 0 ? std::string("Header") : std::string(); };
        source.bind = [this](Node& cell, int i) {
            cell.SetTag(std::to_string(i));
            ++binds;
        };
        list->SetSource(source);
        test::Frames(scene);
    }
    // Every live cell shows its own row, at that row's place.
    void ExpectCellsMatchRows() const
    {
        for (int i : list->LiveRows()) {
            Node* cell = list->CellAt(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->Tag(), std::to_string(i));
            EXPECT_EQ(cell->Name(), i % 10 == 0 ? "Header" : "Row");
            float top = 1000 - (list->RowStart(i) - list->ScrollPosition());
            if (list->direction == RecyclingList::Direction::Vertical)
                EXPECT_NEAR(cell->WorldRect().YMax(), top, 0.01f) << i;
            EXPECT_NEAR(cell->Size()[list->direction == RecyclingList::Direction::Vertical ? 1 : 0],
                        i % 10 == 0 ? 300 : 100, 0.01f);
        }
    }
};

}  // namespace

TEST(RecyclingList, AThousandRowsOfTwoKindsWithFewCells)
{
    Fixture f;
    // Nine rows of 100 and one of 300 repeat: 1200 a block of ten.
    EXPECT_FLOAT_EQ(f.list->TotalSize(), 120000);
    EXPECT_FLOAT_EQ(f.list->RowStart(11), 1500);
    EXPECT_EQ(f.list->RowAt(1250), 10);
    // 1000 in view and 100 below: rows 0..8 (the header and eight rows reach 1100).
    EXPECT_EQ(f.list->LiveRows().front(), 0);
    EXPECT_EQ(f.list->LiveRows().back(), 8);
    f.ExpectCellsMatchRows();

    // Scroll the whole way by steps, as a drag would: the cells are reused.
    for (float y = 0; y <= f.list->TotalSize(); y += 250) f.list->SetScrollPosition(y);
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 119000);
    EXPECT_EQ(f.list->LiveRows().back(), 999);
    f.ExpectCellsMatchRows();
    EXPECT_LT(f.list->CellsMade(), 30);
}

TEST(RecyclingList, JumpAndPositionInUnits)
{
    Fixture f;
    f.list->JumpTo(500);
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), f.list->RowStart(500));
    EXPECT_EQ(f.list->CellAt(500)->Tag(), "500");
    EXPECT_NE(f.list->CellAt(499), nullptr);  // look-ahead above
    f.ExpectCellsMatchRows();
    f.list->JumpTo(995);  // near the end: as far as it goes
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), f.list->TotalSize() - 1000);
    f.list->SetScrollPosition(-50);
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 0);
}

TEST(RecyclingList, DragAndFlingKeepCellsInStep)
{
    Fixture f;
    PointerEventData e;
    e.position = {300, 100};
    f.scroll->OnInitializePotentialDrag(e);
    f.scroll->OnBeginDrag(e);
    for (int i = 0; i < 10; ++i) {
        e.position.y += 80;
        f.scroll->OnDrag(e);
        test::Frames(f.scene);
    }
    f.scroll->OnEndDrag(e);
    test::Frames(f.scene, 30);
    EXPECT_GT(f.list->ScrollPosition(), 1000);
    f.ExpectCellsMatchRows();
}

TEST(RecyclingList, ReloadRecyclesEveryLiveCellAndRefreshRebinds)
{
    Fixture f;
    f.list->JumpTo(40);
    int before = f.binds;
    f.list->Refresh();
    EXPECT_EQ(f.binds - before, static_cast<int>(f.list->LiveRows().size()));

    std::vector<Node*> cells;
    for (int i : f.list->LiveRows()) cells.push_back(f.list->CellAt(i));
    // Fewer rows than the view is at: the list comes back to its end, every cell bound anew.
    f.count = 25;
    before = f.binds;
    f.list->Reload();
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), f.list->TotalSize() - 1000);
    EXPECT_EQ(f.binds - before, static_cast<int>(f.list->LiveRows().size()));
    EXPECT_EQ(f.list->LiveRows().back(), 24);
    f.ExpectCellsMatchRows();
    int made = f.list->CellsMade();
    f.list->Reload();
    EXPECT_EQ(f.list->CellsMade(), made);  // reused, none made

    f.count = 0;
    f.list->Reload();
    EXPECT_TRUE(f.list->LiveRows().empty());
    for (Node* c : cells) EXPECT_FALSE(c->ActiveSelf());
}

TEST(RecyclingList, AListReloadedWhileHiddenFillsItsViewWhenItShowsAgain)
{
    Fixture f;
    auto shown = f.list->LiveRows();
    ASSERT_FALSE(shown.empty());
    // A tab that is not showing hears its data changed: the same rows, the same place.
    f.view->SetActive(false);
    f.list->Reload();
    test::Frames(f.scene);
    f.view->SetActive(true);
    test::Frames(f.scene);
    EXPECT_EQ(f.list->LiveRows(), shown);
    f.ExpectCellsMatchRows();
}

TEST(RecyclingList, HorizontalRunsLeftToRight)
{
    Fixture f(50, RecyclingList::Direction::Horizontal);
    Node* first = f.list->CellAt(0);
    Node* second = f.list->CellAt(1);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->WorldRect().x, 0, 0.01f);
    EXPECT_NEAR(second->WorldRect().x, 300, 0.01f);
    f.list->SetScrollPosition(350);
    EXPECT_NEAR(f.list->CellAt(1)->WorldRect().x, -50, 0.01f);
    f.ExpectCellsMatchRows();
}

// A row that opens in place: the cells after it move along with it and stay bound, and a row
// grown from within a binding takes its size once that binding is done.
TEST(RecyclingList, ARowGrowingInPlaceMovesTheCellsAfterItWithoutRebinding)
{
    Fixture f(50, RecyclingList::Direction::Horizontal);
    float opening = 0;
    int binds = 0;
    bool growWhileBinding = false;
    RecyclingList::Source source;
    source.count = [] { return 50; };
    source.sizeOf = [&](int i) { return i == 3 ? opening : 100.f; };
    source.bind = [&](Node& cell, int i) {
        cell.SetTag(std::to_string(i));
        ++binds;
        if (growWhileBinding && i == 3) {
            opening = 100;
            f.list->Relayout();
        }
    };
    f.list->paddingEnd = 100;
    f.list->SetSource(source);
    Node* fifth = f.list->CellAt(4);
    ASSERT_NE(fifth, nullptr);
    EXPECT_NEAR(fifth->WorldRect().x, 300, 0.01f);
    float total = f.list->TotalSize();
    int before = binds;
    for (float w : {25.f, 50.f, 100.f}) {
        opening = w;
        f.list->paddingEnd = 100 - w;  // a spacer that gives back what the row takes
        f.list->Relayout();
        EXPECT_EQ(f.list->CellAt(4), fifth);
        EXPECT_NEAR(fifth->WorldRect().x, 300 + w, 0.01f);
        EXPECT_NEAR(f.list->CellAt(3)->Size().x, w, 0.01f);
        EXPECT_FLOAT_EQ(f.list->TotalSize(), total);
    }
    EXPECT_EQ(binds, before) << "no cell bound again";

    opening = 0;
    f.list->Relayout();
    growWhileBinding = true;
    f.list->Reload();
    EXPECT_NEAR(f.list->CellAt(3)->Size().x, 100, 0.01f);
    EXPECT_NEAR(f.list->CellAt(4)->WorldRect().x, 400, 0.01f);
    EXPECT_EQ(f.list->CellAt(4)->Tag(), "4");
}

TEST(RecyclingList, AListAtRestMarksNothingToDraw)
{
    Fixture f;
    f.scroll->SetVelocity({0, 3000});
    test::Frames(f.scene, 400);
    f.scene.ClearVisualDirty();
    test::Frames(f.scene, 3);
    EXPECT_FALSE(f.scene.VisualDirty());
}

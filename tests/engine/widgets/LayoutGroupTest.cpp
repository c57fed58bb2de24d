/*
 * Builds small node trees, lays them out and compares the resulting world rectangles with sums
 * worked out by hand. AutoLayout::Rebuild gives a result at once, while test::Frames lets the
 * scene's own update do it, which is how the tests check that changes are noticed and that a
 * settled layout stays quiet. World y grows upwards while groups fill from the top by default, so
 * an expected y is the parent's top less the offset and the child's height.
 */
#include "engine/ui/widgets/LayoutGroup.h"
#include "engine/core/Error.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// The anchors keep their defaults, which centre the node on its parent, so sizeDelta is its real
// size until a group takes over.
Node* Box(Node& parent, const std::string& name, glm::vec2 size)
{
    Node* n = parent.CreateChild(name);
    n->EditRect().sizeDelta = size;
    return n;
}

// With the default flexW of -1 a node takes no share of the spare width.
LayoutElement* Wants(Node& n, float prefW, float prefH, float flexW = -1)
{
    auto* e = n.AddComponent<LayoutElement>();
    e->preferredWidth = prefW;
    e->preferredHeight = prefH;
    e->flexibleWidth = flexW;
    return e;
}

void ExpectRect(const Node& n, float x, float y, float w, float h)
{
    Rect r = n.WorldRect();
    EXPECT_NEAR(r.x, x, 0.01f) << n.Name();
    EXPECT_NEAR(r.y, y, 0.01f) << n.Name();
    EXPECT_NEAR(r.width, w, 0.01f) << n.Name();
    EXPECT_NEAR(r.height, h, 0.01f) << n.Name();
}

// A 1000 x 400 panel with its lower-left corner at the canvas origin.
Node* Panel(Scene& scene)
{
    Node* panel = Box(scene.Root(), "Panel", {1000, 400});
    panel->EditRect().anchorMin = panel->EditRect().anchorMax = {0, 0};
    panel->EditRect().pivot = {0, 0};
    return panel;
}

}  // namespace

TEST(LayoutGroup, RowSharesSpareRoomByFlexibleWeightAndPadsAndSpaces)
{
    Scene scene("s");
    Node* panel = Panel(scene);
    auto* row = panel->AddComponent<HorizontalLayoutGroup>();
    // The first two values are horizontal, the last two vertical: the children's top is 400 - 20 =
    // 380, and a height of 50 puts y at 330.
    row->padding = {10, 10, 20, 20};
    row->spacing = 20;
    row->controlChildWidth = row->controlChildHeight = true;
    Node* a = Box(*panel, "a", {1, 1});
    Node* b = Box(*panel, "b", {1, 1});
    Node* c = Box(*panel, "c", {1, 1});
    Wants(*a, 100, 50);
    Wants(*b, 100, 50, 1);
    Wants(*c, 100, 50, 3);
    AutoLayout::Rebuild(*panel);
    // 1000 - 20 padding - 40 spacing - 300 preferred = 640 spare: b gets 160, c 480.
    ExpectRect(*a, 10, 330, 100, 50);
    // Starts at 10 + 100 + 20 = 130 and is 100 + 160 wide. Then c starts at 130 + 260 + 20 = 410
    // and ends at 990, the right padding's edge.
    ExpectRect(*b, 130, 330, 260, 50);
    ExpectRect(*c, 410, 330, 580, 50);
}

TEST(LayoutGroup, ColumnAlignsUncontrolledChildrenAndSkipsInactiveAndIgnored)
{
    Scene scene("s");
    Node* panel = Panel(scene);
    auto* column = panel->AddComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->childAlignment = Align::MiddleCenter;
    Node* a = Box(*panel, "a", {200, 100});
    Node* hidden = Box(*panel, "hidden", {200, 100});
    // Still a child, placed between a and b: if it counted, the block would be 320 high and both
    // would move.
    hidden->SetActive(false);
    Node* free = Box(*panel, "free", {50, 50});
    free->AddComponent<LayoutElement>()->ignoreLayout = true;
    Node* b = Box(*panel, "b", {400, 100});
    AutoLayout::Rebuild(*panel);
    // Two rows of 100 and a gap of 10: a block of 210 centred in 400.
    ExpectRect(*a, 400, 205, 200, 100);
    // The block's top is 400 - 95 = 305, so a sits at 205 and b at 205 - 10 - 100 = 95. Each is
    // centred by its own width.
    ExpectRect(*b, 300, 95, 400, 100);
    ExpectRect(*free, 475, 175, 50, 50);  // untouched, centred on the panel
}

TEST(LayoutGroup, GridFillsRowsFromTheChosenCorner)
{
    Scene scene("s");
    Node* panel = Panel(scene);
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    // Three cells and two gaps take 940 of the 1000; a fourth would need 1260. Five cells make two
    // rows, 100 + 10 + 100 = 210 high.
    grid->cellSize = {300, 100};
    grid->spacing = {20, 10};
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box(*panel, "c" + std::to_string(i), {1, 1}));
    AutoLayout::Rebuild(*panel);
    // Three columns fit in 1000.
    ExpectRect(*cells[0], 0, 300, 300, 100);
    ExpectRect(*cells[2], 640, 300, 300, 100);
    ExpectRect(*cells[3], 0, 190, 300, 100);
    EXPECT_FLOAT_EQ(grid->MeasureLayout(Axis::Vertical).preferred, 210);

    // Two columns make three rows, a block 620 x 320 spanning y 80 to 400. Filling from its lower
    // right puts the first cell at x 320, y 80, and the fifth alone in the top row.
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumns;
    grid->constraintCount = 2;
    AutoLayout::Rebuild(*panel);
    ExpectRect(*cells[0], 320, 80, 300, 100);  // the block stays aligned to the top
    ExpectRect(*cells[4], 320, 300, 300, 100);
}

TEST(LayoutGroup, FitterSizesToContentAtOnceAndNestedGroupsFollow)
{
    Scene scene("s");
    Node* list = Box(scene.Root(), "List", {600, 10});
    list->EditRect().anchorMin = list->EditRect().anchorMax = list->EditRect().pivot = {0, 1};
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->controlChildWidth = column->controlChildHeight = true;
    // Stretches the rows to the list's 600, even Second, which prefers 10.
    column->forceExpandWidth = true;
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::Fit::Preferred;
    Node* row = Box(*list, "Row", {1, 1});
    auto* inner = row->AddComponent<HorizontalLayoutGroup>();
    inner->controlChildWidth = inner->controlChildHeight = true;
    Node* icon = Box(*row, "Icon", {1, 1});
    Wants(*icon, 80, 120);
    Node* second = Box(*list, "Second", {1, 1});
    Wants(*second, 10, 30);

    AutoLayout::Rebuild(*list);
    // 120 from the icon, passed up through the inner row, plus 30 from Second; the fitter replaces
    // the initial 10.
    EXPECT_FLOAT_EQ(list->Size().y, 150);
    ExpectRect(*row, 0, 1920 - 120, 600, 120);
    ExpectRect(*icon, 0, 1920 - 120, 80, 120);
    ExpectRect(*second, 0, 1920 - 150, 600, 30);

    // A change below is picked up in the next late update, without a call. Settled, the fitter
    // asks for no frame; a change below asks for one.
    auto fitterDue = [&] {
        // Looks 60 ahead of now, so a wake-up the fitter had booked for later would show as well.
        return std::ranges::count(scene.ComponentsDue(Time::RealTime() + 60), static_cast<const Component*>(fitter)) >
               0;
    };
    test::Frames(scene, 2);
    EXPECT_FALSE(fitterDue());
    Wants(*Box(*list, "Third", {1, 1}), 10, 50);
    // Checked before any frame runs: adding the child must itself wake the fitter.
    EXPECT_TRUE(fitterDue());
    test::Frames(scene, 2);
    EXPECT_FLOAT_EQ(list->Size().y, 200);
    EXPECT_FALSE(fitterDue());
}

TEST(LayoutGroup, SettledLayoutWritesNothing)
{
    Scene scene("s");
    Node* panel = Panel(scene);
    auto* row = panel->AddComponent<HorizontalLayoutGroup>();
    row->controlChildWidth = true;
    Wants(*Box(*panel, "a", {1, 40}), 100, 40);
    test::Frames(scene, 2);
    // Building the tree may have marked the scene, so the flag is cleared once settled; a group
    // that rewrote equal values would set it again in the next frame.
    scene.ClearVisualDirty();
    test::Frames(scene);
    EXPECT_FALSE(scene.VisualDirty());
}

TEST(LayoutGroup, BadAttributeNamesTheValue)
{
    VerticalLayoutGroup group;
    // Two values read as in CSS, vertical first and then horizontal, unlike the field order used
    // in the row test.
    EXPECT_TRUE(group.SetAttribute("padding", "10 20"));
    EXPECT_FLOAT_EQ(group.padding.left, 20);
    EXPECT_FLOAT_EQ(group.padding.top, 10);
    EXPECT_TRUE(group.SetAttribute("childAlignment", "lowerright"));
    EXPECT_EQ(group.childAlignment, Align::LowerRight);
    try {
        // A bad value for a known attribute throws, whereas an unknown name, checked last, only
        // returns false.
        group.SetAttribute("spacing", "wide");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("spacing=\"wide\""), std::string::npos);
    }
    EXPECT_FALSE(group.SetAttribute("colour", "red"));
}

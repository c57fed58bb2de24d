/*
 * Checks how a list inside a scrolling page shares vertical drags with it. Events are sent to the
 * list alone, so any movement of the page shows what the list passed on.
 */
#include "engine/scene/Node.h"
#include "framework/Frames.h"
#include "game/foundation/widgets/NestedScrollRect.h"

#include <gtest/gtest.h>

namespace {

using namespace tess;

struct Nested {
    test::Frames frames;
    NestedOuterScrollRect* page = nullptr;
    NestedInnerScrollRect* list = nullptr;

    Nested()
    {
        // Both views are 400 high over contents 2000 high, which leaves each 1600 to scroll, far
        // more than the 40 of a drag.
        Node* pageNode = frames.Root().CreateChild("Page");
        pageNode->EditRect().sizeDelta = {400, 400};
        page = pageNode->AddComponent<NestedOuterScrollRect>();
        Node* pageContent = pageNode->CreateChild("PageContent");
        pageContent->EditRect().sizeDelta = {400, 2000};
        Node* listNode = pageContent->CreateChild("List");
        listNode->EditRect().sizeDelta = {400, 400};
        list = listNode->AddComponent<NestedInnerScrollRect>();
        Node* listContent = listNode->CreateChild("ListContent");
        listContent->EditRect().sizeDelta = {400, 2000};
        // A frame passes before the contents and the links between the two are set, so both
        // components have started.
        frames.Step();
        page->SetContent(pageContent);
        list->SetContent(listContent);
        list->SetTransmitOuterScrolls(page);
        page->SetTransmitInnerScroll(list);
    }
    // One drag of the list by `step`.
    void Drag(glm::vec2 step, int pointer = 0)
    {
        PointerEventData e;
        e.pointerId = pointer;
        e.delta = step;
        list->OnBeginDrag(e);
        // Position moves by the same step as delta, so the two agree when the drag arrives.
        e.position += step;
        list->OnDrag(e);
        list->OnEndDrag(e);
    }
};

TEST(NestedScroll, AHorizontalDragMovesNeitherAndAnUpwardOneCarriesThePage)
{
    Nested n;
    glm::vec2 pageAt = n.page->ContentPosition(), listAt = n.list->ContentPosition();
    // 30 across against 5 up counts as horizontal, so even the small vertical part is dropped.
    n.Drag({30, 5});
    EXPECT_EQ(n.page->ContentPosition(), pageAt);
    EXPECT_EQ(n.list->ContentPosition(), listAt);
    n.Drag({0, 40});
    EXPECT_FLOAT_EQ(n.page->ContentPosition().y, pageAt.y + 40);
}

TEST(NestedScroll, ADownwardDragLeavesThePageWhileTheListIsNotAtItsTop)
{
    Nested n;
    n.list->SetVerticalNormalizedPosition(0.5f);
    glm::vec2 pageAt = n.page->ContentPosition();
    n.Drag({0, -40});
    EXPECT_EQ(n.page->ContentPosition(), pageAt);
    // 1 is the top of the list, 0.5 halfway; the same drag now reaches the page.
    n.list->SetVerticalNormalizedPosition(1);
    n.Drag({0, -40});
    EXPECT_NE(n.page->ContentPosition(), pageAt);
}

}  // namespace

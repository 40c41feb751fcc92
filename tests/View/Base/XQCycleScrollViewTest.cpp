/*
 * Checks an endless strip that shows any number of items with five reused containers. The strip
 * rests on its middle page; when it stops elsewhere, it moves one step, puts the container that
 * wrapped at the other end, refills it through the delegate and returns to the middle. Filler
 * records what the delegate was asked to show, and slots() combines that with the containers' tags
 * to read the strip from left to right. Most tests call the end-of-scroll method directly; the
 * last one uses real touches in a window.
 */
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "View/Base/XQCycleScrollView.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Window.h"

namespace {

// Remembers which item each container shows (by container identity) and every fill in order.
class Filler final : public XQCycleScrollViewDelegate {
public:
    void updateViewForIndex(int64_t index, const std::shared_ptr<kit::View>& containerView, kit::Size size) override
    {
        // A refill overwrites the container's earlier item, so the map holds what is on show now,
        // while fills keeps the history.
        shown[containerView.get()] = index;
        fills.push_back(index);
        lastSize = size;
    }
    void didSelected(int64_t index) override { selected.push_back(index); }

    std::map<const kit::View*, int64_t> shown;
    std::vector<int64_t> fills;
    std::vector<int64_t> selected;
    kit::Size lastSize;
};

class CycleScrollViewTest : public kit::testing::VirtualClockTest {
protected:
    // The delegate and the count go in before reloadData, which fills the containers from both.
    std::shared_ptr<XQCycleScrollView> make(int64_t count)
    {
        auto view = XQCycleScrollView::makeWithFrame({0, 0, 375, 160}, {290, 160});
        view->setDelegate(filler);
        view->setDataSourceCount(count);
        view->reloadData();
        return view;
    }

    // Items shown in slots 1 to 5, read through the containers' tags.
    std::vector<int64_t> slots(const XQCycleScrollView& view)
    {
        std::vector<int64_t> items;
        for (int64_t slot = 1; slot <= 5; ++slot) {
            auto container = view.containerWithTag(slot);
            EXPECT_NE(container, nullptr);
            // A page is the item width of 290 plus 2, so slot 3 starts at 2 * 292 = 584. Tags
            // follow the position: a container that wraps takes the tag of its new slot.
            EXPECT_DOUBLE_EQ(container->frame().x(), (slot - 1) * 292.0);
            // A container that was never filled reads as -1, which is no valid item.
            items.push_back(filler->shown.count(container.get()) ? filler->shown[container.get()] : -1);
        }
        return items;
    }

    // Rests the strip on `page` (0 to 4) as a swipe would, then runs the cycling step.
    void restOn(XQCycleScrollView& view, int page)
    {
        // Setting the offset alone does not run the cycling step; the call that follows stands in
        // for the end of a deceleration.
        view.scrollView()->setContentOffset({page * 292.0, 0});
        view.scrollViewDidEndDecelerating(*view.scrollView());
    }

    std::shared_ptr<Filler> filler = std::make_shared<Filler>();
};

TEST_F(CycleScrollViewTest, CyclePageIndexWrapsBothWays)
{
    auto view = make(5);
    struct Case {
        int64_t count, index, expected;
    };
    // The remainder must come out from 0 to count - 1 for negative indexes too. In C++ -6 % 5 is
    // -1, and adding 5 gives the expected 4. A count of 0 answers 0 instead of dividing by zero.
    for (Case c : {Case{5, 7, 2}, Case{5, -1, 4}, Case{5, -5, 0}, Case{5, -6, 4}, Case{5, 5, 0}, Case{5, 3, 3},
                   Case{1, -3, 0}, Case{6, -3, 3}, Case{0, 4, 0}, Case{0, -4, 0}}) {
        view->setDataSourceCount(c.count);
        EXPECT_EQ(view->cyclePageIndex(c.index), c.expected) << c.index << " of " << c.count;
    }
}

TEST_F(CycleScrollViewTest, GeometryCentresAOnePageStripThatDoesNotClip)
{
    auto view = make(6);
    // The margin is (375 - 290) / 2 = 42.5. The content is 5 * 292 = 1460 wide and the resting
    // offset is two pages, 584. As the strip does not clip, the neighbouring items show in the
    // margins.
    EXPECT_DOUBLE_EQ(view->leftMargin(), 42.5);
    EXPECT_EQ(view->scrollView()->frame(), (kit::Rect{42.5, 0, 292, 160}));
    EXPECT_EQ(view->scrollView()->contentSize(), (kit::Size{1460, 160}));
    EXPECT_EQ(view->scrollView()->contentOffset(), (kit::Point{584, 0}));
    EXPECT_FALSE(view->scrollView()->clipsToBounds());
    EXPECT_TRUE(view->scrollView()->isPagingEnabled());
    EXPECT_EQ(filler->lastSize, (kit::Size{290, 160}));
}

TEST_F(CycleScrollViewTest, RotationsRefillOnlyTheContainerThatWrapped)
{
    // Each row: the page the strip rests on, the index afterwards, the single refill, the slots.
    struct Step {
        int page;
        int64_t index;
        std::vector<int64_t> refills;
        std::vector<int64_t> slots;
    };
    auto view = make(6);
    // Slot 3 shows the current index and the others follow around it, so index 0 of 6 gives 4, 5,
    // 0, 1, 2.
    EXPECT_EQ(slots(*view), (std::vector<int64_t>{4, 5, 0, 1, 2}));
    // Moving forward fills the last slot with index + 2, moving back fills the first with index -
    // 2, both wrapped. The first row goes to index 1 and fills item 3; the fourth goes back from 2
    // to 1 and fills 1 - 2 = -1, which is item 5. Page 2 is the resting page, so that row changes
    // nothing.
    for (const Step& s : {
             Step{3, 1, {3}, {5, 0, 1, 2, 3}},
             Step{3, 2, {4}, {0, 1, 2, 3, 4}},
             Step{2, 2, {}, {0, 1, 2, 3, 4}},
             Step{1, 1, {5}, {5, 0, 1, 2, 3}},
             Step{1, 0, {4}, {4, 5, 0, 1, 2}},
             Step{1, 5, {3}, {3, 4, 5, 0, 1}},
             // Two pages out counts as one step.
             Step{4, 0, {2}, {4, 5, 0, 1, 2}},
             Step{0, 5, {3}, {3, 4, 5, 0, 1}},
         }) {
        SCOPED_TRACE(testing::Message() << "page " << s.page << " to index " << s.index);
        // The log is emptied before each step, so it holds the refills of that step alone.
        filler->fills.clear();
        restOn(*view, s.page);
        EXPECT_EQ(view->dataSourceIndex(), s.index);
        EXPECT_EQ(filler->fills, s.refills);
        EXPECT_EQ(slots(*view), s.slots);
        // Each step ends on the middle page, which leaves two pages on either side for the next
        // swipe.
        EXPECT_EQ(view->scrollView()->contentOffset(), (kit::Point{584, 0}));
        EXPECT_DOUBLE_EQ(view->scrollView()->frame().x(), 42.5);
    }
}

TEST_F(CycleScrollViewTest, OneItemNoItemsAndNoDelegate)
{
    auto one = make(1);
    // With a single item, all five containers show it, and steps either way keep index 0.
    EXPECT_EQ(slots(*one), (std::vector<int64_t>{0, 0, 0, 0, 0}));
    restOn(*one, 3);
    restOn(*one, 1);
    EXPECT_EQ(one->dataSourceIndex(), 0);

    filler->fills.clear();
    auto none = make(0);
    EXPECT_TRUE(filler->fills.empty());
    restOn(*none, 3);
    EXPECT_TRUE(filler->fills.empty());
    EXPECT_EQ(none->dataSourceIndex(), 0);
    EXPECT_EQ(none->containerWithTag(5)->frame().x(), 4 * 292.0); // still rotated

    auto orphan = XQCycleScrollView::makeWithFrame({0, 0, 375, 160}, {290, 160});
    orphan->setDataSourceCount(6);
    orphan->reloadData();
    restOn(*orphan, 3);
    EXPECT_EQ(orphan->dataSourceIndex(), 1);
    // A tap on a strip without a delegate has nobody to tell and must simply return.
    orphan->viewTaped();

    // Items without width: nothing to rest on, nothing moves.
    auto flat = XQCycleScrollView::makeWithFrame({0, 0, 375, 160}, {0, 160});
    flat->setDataSourceCount(6);
    flat->scrollView()->setContentOffset({10, 0});
    flat->scrollViewDidEndDecelerating(*flat->scrollView());
    EXPECT_EQ(flat->dataSourceIndex(), 0);
    // Without item width a page is only the 2 of spacing, so the resting offset is 2 * 2 = 4. The
    // offset of 10 is not taken as a swipe: the index stays at 0.
    EXPECT_EQ(flat->scrollView()->contentOffset(), (kit::Point{4, 0}));
}

TEST_F(CycleScrollViewTest, ContentTagsInsideContainersDoNotConfuseTheSlots)
{
    auto view = make(6);
    // A delegate that tags its own content with 1 to 5 as well.
    for (int64_t slot = 1; slot <= 5; ++slot) {
        auto content = kit::View::create({0, 0, 10, 10});
        // The tags run the other way, so container 1 holds content tagged 5. A lookup that
        // searched inside the containers could return this content instead of a slot.
        content->setTag(6 - slot);
        view->containerWithTag(slot)->addSubview(content);
    }
    restOn(*view, 3);
    EXPECT_EQ(slots(*view), (std::vector<int64_t>{5, 0, 1, 2, 3}));
}

TEST_F(CycleScrollViewTest, SwipesAndTapsInAWindow)
{
    auto window = kit::Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto view = make(6);
    window->addSubview(view);
    window->layoutIfNeeded();

    // A real swipe to the left, with paging and deceleration, ends on the next item.
    kit::testing::drag(window, {300, 80}, {120, 80}, 0.15);
    // The strip needs this time to slow down and settle on a page; only then does the cycling step
    // run and change the index.
    advance(2.0);
    EXPECT_EQ(view->dataSourceIndex(), 1);
    EXPECT_EQ(view->scrollView()->contentOffset(), (kit::Point{584, 0}));

    // Slot 3 is the centred one whichever container sits there, so the tap selects the current
    // item: 1 here, and 0 after the swipe back.
    ASSERT_TRUE(kit::testing::tap(view->containerWithTag(3)));
    advance(0.5);
    // The opposite direction, from x 100 to 280, brings the previous item back to the middle.
    kit::testing::drag(window, {100, 80}, {280, 80}, 0.15);
    advance(2.0);
    EXPECT_EQ(view->dataSourceIndex(), 0);
    ASSERT_TRUE(kit::testing::tap(view->containerWithTag(3)));
    advance(0.5);
    EXPECT_EQ(filler->selected, (std::vector<int64_t>{1, 0}));
}

} // namespace

/*
 * Checks a collection view with a flow layout: item frames, cell reuse, batch updates, drag to
 * reorder, and selection by touch. Grid holds the model and acts as both data source and delegate,
 * so a test changes the grid's arrays and then tells the view about it. Fixture ties grid, layout
 * and view together. A test first sets the layout's metrics and the grid's sections, then calls
 * show(), which attaches the grid and runs the first layout. Later checks compare the view's
 * frames and cell texts with the model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

namespace kit {
namespace {

class TextCell final : public CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    std::string text;
};

// Model and recorder in one: sections holds the item texts, while moves and selected log what the
// view reports, in order.
class Grid final : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    std::map<IndexPath, Size> sizes;
    std::vector<std::string> moves;
    std::vector<IndexPath> selected;
    // No section has index -1, so by default no item may be moved.
    int64_t movableSection = -1;

    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { selected.push_back(p); }

    int64_t numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfItemsInSection(CollectionView&, int64_t s) override
    {
        return static_cast<int64_t>(sections[s].size());
    }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& p) override
    {
        // The cast relies on Fixture registering a TextCell factory under "cell". A dequeued cell
        // may still hold another item's text, so the text is set on each request.
        auto cell = std::static_pointer_cast<TextCell>(c.dequeueReusableCellWithReuseIdentifier("cell", p));
        cell->text = sections[p.section][p.row];
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& c,
                                                                              const std::string& kind,
                                                                              const IndexPath& p) override
    {
        return c.dequeueReusableSupplementaryViewOfKind(kind, "header", p);
    }
    std::optional<Size> sizeForItemAtIndexPath(CollectionView&, const IndexPath& p) override
    {
        auto it = sizes.find(p);
        // An item without an entry gives nullopt, which leaves it at the layout's itemSize.
        return it == sizes.end() ? std::nullopt : std::optional<Size>(it->second);
    }
    bool canMoveItemAtIndexPath(CollectionView&, const IndexPath& p) override { return p.section == movableSection; }
    void moveItemAtIndexPath(CollectionView&, const IndexPath& from, const IndexPath& to) override
    {
        // The text is copied before the erase, and to.row counts places after the removal. Moving
        // A from row 0 to row 2 of A, B, C, + first leaves B, C, + and then inserts at 2, giving
        // B, C, A, +.
        auto item = sections[from.section][from.row];
        sections[from.section].erase(sections[from.section].begin() + from.row);
        sections[to.section].insert(sections[to.section].begin() + to.row, item);
        moves.push_back(item);
    }
};

// A flow layout that lets the dragged item go only to places its owner accepts.
class GuardedFlowLayout final : public CollectionViewFlowLayout {
public:
    std::function<bool(const IndexPath&)> canMoveAt;
    IndexPath targetIndexPathForInteractivelyMovingItem(const IndexPath& previous, Point position) override
    {
        IndexPath proposed = CollectionViewFlowLayout::targetIndexPathForInteractivelyMovingItem(previous, position);
        // A refused place keeps the previous target, so the item stays at the last accepted one.
        // With canMoveAt unset, each proposal is refused.
        return canMoveAt && canMoveAt(proposed) ? proposed : previous;
    }
};

// The constructor registers the cell and header factories before the grid is attached, since the
// grid dequeues by those identifiers as soon as the view asks for content.
struct Fixture {
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
    std::shared_ptr<GuardedFlowLayout> layout = std::make_shared<GuardedFlowLayout>();
    std::shared_ptr<CollectionView> view;

    explicit Fixture(Size size = {320, 480})
    {
        view = CollectionView::create({{0, 0}, size}, layout);
        view->registerCell("cell", [](const std::string& id) { return kit::create<TextCell>(id); });
        view->registerSupplementaryView(collectionElementKindSectionHeader, "header",
                                        [](const std::string& id) { return kit::create<CollectionReusableView>(id); });
    }
    void show()
    {
        view->setDataSource(grid);
        view->setDelegate(grid);
        view->layoutIfNeeded();
    }
    // Asks the layout and not a cell, so it also works for items that are off screen. The path
    // must name an existing item, as the result is dereferenced unchecked.
    Rect frameOf(IndexPath p) { return view->layoutAttributesForItemAtIndexPath(p)->frame; }
    std::string textAt(IndexPath p)
    {
        auto c = std::static_pointer_cast<TextCell>(view->cellForItemAtIndexPath(p));
        // The view returns no cell for an item it is not showing, and the marker makes that case
        // readable in a failed comparison.
        return c ? c->text : "<none>";
    }
};

std::vector<std::string> items(int n, const std::string& prefix = "i")
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

TEST(CollectionViewFlowLayoutTest, LinesFillAcrossThenDown)
{
    Fixture f;
    f.layout->itemSize = {90, 90};
    f.layout->minimumInteritemSpacing = 10;
    f.layout->minimumLineSpacing = 5;
    // Section 0 starts with the 40-point header and the top inset of 10, so its first line is at y
    // = 50 and the next ones at 145 and 240.
    f.layout->sectionInset = {10, 15, 20, 15};
    f.layout->headerReferenceSize = {0, 40};
    f.grid->sections = {items(7), items(1)};
    f.show();
    // 290 points across: three items of 90 with the 20 spare shared out (gaps of 10).
    struct Case {
        IndexPath path;
        Rect frame;
    };
    for (Case c : {Case{{0, 0}, {15, 50, 90, 90}}, Case{{0, 2}, {215, 50, 90, 90}}, Case{{0, 3}, {15, 145, 90, 90}},
                   Case{{0, 6}, {115, 240, 90, 90}}, // a line of one item is centred
                   Case{{1, 0}, {115, 400, 90, 90}}})
        EXPECT_EQ(f.frameOf(c.path), c.frame) << c.path.section << "," << c.path.row;
    // Section 0 ends at 240 + 90 + 20 = 350. Section 1 adds 40 + 10 before its item at 400, and 90
    // + 20 after that point give 510.
    EXPECT_EQ(f.view->contentSize(), (Size{320, 510}));
    EXPECT_EQ(f.view->indexPathForItemAtPoint({120, 150}), (IndexPath{0, 4}));
    EXPECT_FALSE(f.view->indexPathForItemAtPoint({108, 150})) << "a gap holds no item";

    // Per-item sizes from the delegate: a tall item sets its line's height, others centre on it.
    f.grid->sizes[{0, 1}] = {90, 130};
    f.layout->invalidateLayout();
    f.view->layoutIfNeeded();
    f.view->reloadData();
    // The first line is now 130 high, from 50 to 180. Its 90-point neighbours move down by (130 -
    // 90) / 2 = 20 to 70, and the next line starts at 180 + 5 = 185.
    EXPECT_EQ(f.frameOf({0, 0}), (Rect{15, 70, 90, 90}));
    EXPECT_EQ(f.frameOf({0, 1}), (Rect{115, 50, 90, 130}));
    EXPECT_EQ(f.frameOf({0, 3}).y(), 185);
}

TEST(CollectionViewFlowLayoutTest, HorizontalScrollingFillsColumns)
{
    Fixture f({320, 200});
    f.layout->scrollDirection = CollectionViewScrollDirection::horizontal;
    // Two items of 95 and a gap of 10 fill the height of 200 exactly, so five items take three
    // columns. These start at 0, 120 and 240, and the content ends at 340.
    f.layout->itemSize = {100, 95};
    f.layout->minimumInteritemSpacing = 10;
    f.layout->minimumLineSpacing = 20;
    f.grid->sections = {items(5)};
    f.show();
    EXPECT_EQ(f.frameOf({0, 0}), (Rect{0, 0, 100, 95}));
    EXPECT_EQ(f.frameOf({0, 1}), (Rect{0, 105, 100, 95}));
    EXPECT_EQ(f.frameOf({0, 2}), (Rect{120, 0, 100, 95}));
    EXPECT_EQ(f.view->contentSize(), (Size{340, 200}));
}

TEST(CollectionViewTest, ReusesCellsAndKeepsIndexPathsThroughBatchUpdates)
{
    Fixture f;
    f.layout->itemSize = {100, 100};
    f.layout->minimumInteritemSpacing = 10;
    f.grid->sections = {items(300)};
    f.show();
    size_t onScreen = f.view->visibleCells().size();
    EXPECT_EQ(onScreen, 15u); // five lines of three
    for (double y = 0; y < 10000; y += 77)
        f.view->setContentOffset({0, y});
    EXPECT_LE(f.view->visibleCells().size(), 18u);
    f.view->setContentOffset({0, 0});

    f.view->selectItemAtIndexPath(IndexPath{0, 4}, false, CollectionViewScrollPosition::none);
    // The model is changed first and the view is told afterwards. Dropping i1 and putting "new" in
    // front gives new, i0, i2, i3, i4, so the selected i4 ends up at row 4 again. The swap of rows
    // 5 and 6 is not announced, and the text check covers rows 0 to 4 only.
    f.grid->sections[0].erase(f.grid->sections[0].begin() + 1);
    f.grid->sections[0].insert(f.grid->sections[0].begin(), "new");
    std::swap(f.grid->sections[0][5], f.grid->sections[0][6]);
    f.view->performBatchUpdates(
        [&] {
            // The deletion names i1 by its row before the update, the insertion names the row
            // after it. The item count stays at 300, matching the model.
            f.view->deleteItemsAtIndexPaths({{0, 1}});
            f.view->insertItemsAtIndexPaths({{0, 0}});
        },
        nullptr);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(f.textAt({0, r}), f.grid->sections[0][r]) << r;
    EXPECT_EQ(f.view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
}

TEST(CollectionViewTest, DragToReorderTakesOnlyAcceptedPlaces)
{
    Fixture f;
    f.layout->itemSize = {100, 100};
    f.layout->minimumInteritemSpacing = 10;
    f.grid->sections = {items(2, "s"), {"A", "B", "C", "+"}};
    f.grid->movableSection = 1;
    // Accepts section 1 except its last row, which holds the "+" item. The size is read from the
    // grid at each call, so the rule follows the model.
    f.layout->canMoveAt = [&](const IndexPath& p) {
        return p.section == 1 && p.row != static_cast<int64_t>(f.grid->sections[1].size()) - 1;
    };
    f.show();
    // Reads the frame anew at each call, so the point matches the layout as it stands during the
    // drag.
    auto centre = [&](IndexPath p) {
        Rect r = f.frameOf(p);
        return Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
    };

    EXPECT_FALSE(f.view->beginInteractiveMovementForItemAtIndexPath({0, 0})) << "section 0 does not move";

    // Onto the add piece: the item stays where it was.
    ASSERT_TRUE(f.view->beginInteractiveMovementForItemAtIndexPath({1, 0}));
    f.view->updateInteractiveMovementTargetPosition(centre({1, 3}));
    EXPECT_EQ(f.view->interactiveMovementTarget(), (IndexPath{1, 0}));
    f.view->updateInteractiveMovementTargetPosition(centre({0, 1}));
    EXPECT_EQ(f.view->interactiveMovementTarget(), (IndexPath{1, 0})) << "not into another section";
    f.view->endInteractiveMovement();
    // The drag ended on the place it began, and the grid must not be told of a move in that case.
    EXPECT_TRUE(f.grid->moves.empty());

    // A to row 2: B, C, A.
    ASSERT_TRUE(f.view->beginInteractiveMovementForItemAtIndexPath({1, 0}));
    f.view->updateInteractiveMovementTargetPosition(centre({1, 1}));
    f.view->updateInteractiveMovementTargetPosition(centre({1, 2}));
    f.view->endInteractiveMovement();
    EXPECT_EQ(f.grid->sections[1], (std::vector<std::string>{"B", "C", "A", "+"}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(f.textAt({1, r}), f.grid->sections[1][r]);
    // The moved cell must also have settled in its layout frame and not where the finger let go.
    EXPECT_EQ(f.view->cellForItemAtIndexPath({1, 2})->frame(), f.frameOf({1, 2}));

    // A cancelled drag puts the item back.
    ASSERT_TRUE(f.view->beginInteractiveMovementForItemAtIndexPath({1, 0}));
    f.view->updateInteractiveMovementTargetPosition(centre({1, 1}));
    f.view->cancelInteractiveMovement();
    EXPECT_EQ(f.grid->sections[1], (std::vector<std::string>{"B", "C", "A", "+"}));
    EXPECT_EQ(f.view->cellForItemAtIndexPath({1, 0})->frame(), f.frameOf({1, 0}));
}


// Touches delivered through a window: a tap on an item selects it; a drag scrolls and selects
// nothing; a press held on the clock fires the grid's long press and selects nothing.
class CollectionViewTouchTest : public testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the window is shown and hidden
        // while the virtual clock is in place.
        VirtualClockTest::SetUp();
        f.layout->itemSize = {100, 100};
        f.grid->sections = {items(30)};
        window = Window::create({0, 0, 320, 480});
        window->addSubview(f.view);
        window->makeKeyAndVisible();
        f.show();
    }
    void TearDown() override
    {
        window->setHidden(true);
        VirtualClockTest::TearDown();
    }
    Point centreOf(IndexPath p)
    {
        // The layout's frames are in the collection view's coordinates, whereas the touches are
        // delivered in the window's.
        return f.view->convertPoint(f.frameOf(p).center(), nullptr);
    }
    Fixture f;
    std::shared_ptr<Window> window;
};

TEST_F(CollectionViewTouchTest, ATapSelectsTheItemUnderTheFinger)
{
    kit::testing::tapAt(window, centreOf({0, 4}));
    EXPECT_EQ(f.grid->selected, (std::vector<IndexPath>{{0, 4}}));
    EXPECT_EQ(f.view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
    // The log keeps growing, so the first tap has to be cleared before checking that nothing more
    // is selected.
    f.grid->selected.clear();
    // A tap between items and a drag select nothing.
    kit::testing::tapAt(window, {105, 50});
    // Thirty items make ten lines of 100 points, more than the 480 on show, so there is room to
    // scroll.
    kit::testing::drag(window, {150, 400}, {150, 100}, 0.3);
    EXPECT_TRUE(f.grid->selected.empty());
    EXPECT_GT(f.view->contentOffset().y, 0);
}

TEST_F(CollectionViewTouchTest, AHeldPressFiresTheLongPressAndSelectsNothing)
{
    std::vector<GestureRecognizer::State> states;
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& g) { states.push_back(g.state()); });
    press->minimumPressDuration = 0.25;
    f.view->addGestureRecognizer(press);
    auto cell = f.view->cellForItemAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    // Held for 0.5 against a minimum of 0.25, so the recognizer begins during the press and ends
    // on release, and the touch no longer counts as a tap.
    ASSERT_TRUE(kit::testing::longPress(cell, 0.5));
    EXPECT_EQ(states, (std::vector<GestureRecognizer::State>{GestureRecognizer::State::began,
                                                            GestureRecognizer::State::ended}));
    EXPECT_TRUE(f.grid->selected.empty());
    // Shorter than the minimum: a tap.
    states.clear();
    ASSERT_TRUE(kit::testing::longPress(cell, 0.1));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(f.grid->selected, (std::vector<IndexPath>{{0, 1}}));
}

} // namespace
} // namespace kit

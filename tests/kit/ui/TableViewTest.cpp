/*
 * Checks a table view's bookkeeping: which cells it makes and reuses, how index paths, selection
 * and heights follow updates, where scrolling and headers put things, and what its cells draw.
 * Small models act as data source and delegate; a test fills one, hands it to the table and lays
 * the table out before asking for cells. For an update the model is changed first and the table
 * told afterwards, because the table's count has to match the model's once the update is applied.
 * Many expected numbers are built on the default row height of 44.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/testing/VirtualClock.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

namespace kit {
namespace {

// Counts the cells that exist and those made so far. The counters are shared by all tests in the
// process, so a test interested in new cells compares with the value it found at its start.
class CountingCell final : public TableViewCell {
public:
    static int live;
    static int made;
    explicit CountingCell(const std::string& id) : TableViewCell(TableViewCellStyle::defaultStyle, id)
    {
        ++live;
        ++made;
    }
    ~CountingCell() override { --live; }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++reused;
    }
    std::string shown;
    int reused = 0;
};
int CountingCell::live = 0;
int CountingCell::made = 0;

// Rows are strings per section; cells show them.
class Model final : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> calls;
    // Left empty, they leave the height to the table, which uses 35 and 17.5 in the grouped style.
    std::optional<double> headerHeight, footerHeight;
    std::vector<std::string> headerTitles;

    int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfRowsInSection(TableView&, int64_t s) override { return static_cast<int64_t>(sections[s].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        // The static cast holds as long as "row" is registered with a factory for CountingCell, as
        // the fixture does.
        auto cell = std::static_pointer_cast<CountingCell>(t.dequeueReusableCellWithIdentifier("row", p));
        // A reused cell still carries the text of its former row, so it is set on every request.
        cell->shown = sections[p.section][p.row];
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int64_t s) override
    {
        if (s < static_cast<int64_t>(headerTitles.size()))
            return headerTitles[s];
        return std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(TableView&, int64_t) override { return headerHeight; }
    std::optional<double> heightForFooterInSection(TableView&, int64_t) override { return footerHeight; }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        calls.push_back("select " + sections[p.section][p.row]);
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        calls.push_back("deselect " + sections[p.section][p.row]);
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle, const IndexPath& p) override
    {
        // The row leaves the model before the table is told; the other way round, the table would
        // find a count that does not fit its update.
        sections[p.section].erase(sections[p.section].begin() + p.row);
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::automatic);
    }
};

class TableViewTest : public testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        model = std::make_shared<Model>();
        table = TableView::create({0, 0, 320, 480});
        table->registerCell("row", [](const std::string& id) { return kit::create<CountingCell>(id); });
    }
    // Kept apart from SetUp so that a test can fill the model first. Laying out at once creates
    // the visible cells, which the checks then ask for.
    void show()
    {
        table->setDataSource(model);
        table->setDelegate(model);
        table->layoutIfNeeded();
    }
    std::string shownAt(const IndexPath& p)
    {
        // A row that has no cell at the moment gives null, which becomes a readable mismatch
        // instead of a crash.
        auto cell = std::static_pointer_cast<CountingCell>(table->cellForRowAtIndexPath(p));
        return cell ? cell->shown : "<none>";
    }
    std::shared_ptr<Model> model;
    std::shared_ptr<TableView> table;
};

std::vector<std::string> rows(int n, const std::string& prefix = "r")
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

TEST_F(TableViewTest, ReuseKeepsLiveCellsBoundedWhileScrollingTenThousandRows)
{
    model->sections = {rows(10000)};
    int before = CountingCell::made;
    show();
    EXPECT_EQ(table->contentSize().height, 440000);
    EXPECT_EQ(table->visibleCells().size(), 11u); // 480 / 44 rounds up
    // 137 is not a multiple of 44, so rows enter and leave at shifting positions. Rows cut at both
    // edges can make 12 visible at once: offset 40 shows rows 0 to 11.
    for (double y = 0; y < 440000 - 480; y += 137)
        table->setContentOffset({0, y});
    // The loop's last stop is 439496, short of the end, so the final offset is set explicitly.
    table->setContentOffset({0, 440000 - 480});
    EXPECT_LE(CountingCell::made - before, 14) << "cells are made only to fill the screen once";
    EXPECT_LE(CountingCell::live, 14);
    auto last = table->indexPathsForVisibleRows().back();
    EXPECT_EQ(last, (IndexPath{0, 9999}));
    EXPECT_EQ(shownAt(last), "r9999");
    for (const auto& cell : table->visibleCells())
        EXPECT_EQ(cell->superview().get(), table.get());
}

TEST_F(TableViewTest, BatchInsertsAndDeletesKeepIndexPathsRight)
{
    model->sections = {rows(6, "a"), rows(4, "b")};
    show();
    table->selectRowAtIndexPath(IndexPath{0, 4}, false, TableViewScrollPosition::none);

    // Delete a1 and a3 (old numbering), insert x at 0 and y at 3 (new numbering), in one batch.
    model->sections[0] = {"x", "a0", "a2", "y", "a4", "a5"};
    // Deletes are applied first: a0 a1 a2 a3 a4 a5 becomes a0 a2 a4 a5. Then x goes in at 0 and y
    // at 3, giving x a0 a2 y a4 a5. The selected a4 leaves row 4, loses two rows before it, gains
    // two and is back at 4.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 1}, {0, 3}}, TableViewRowAnimation::fade);
    table->insertRowsAtIndexPaths({{0, 0}, {0, 3}}, TableViewRowAnimation::fade);
    table->endUpdates();
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(shownAt({0, r}), model->sections[0][r]) << r;
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4})) << "a4 stays selected where it moved";

    // A section put in front moves the old section 0 to 1, selection included; deleting that
    // section afterwards drops the selection with it.
    model->sections.insert(model->sections.begin(), rows(1, "z"));
    table->insertSections({0}, TableViewRowAnimation::automatic);
    EXPECT_EQ(shownAt({1, 1}), "a0");
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 4}));

    model->sections.erase(model->sections.begin() + 1);
    table->deleteSections({1}, TableViewRowAnimation::automatic);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(shownAt({1, 0}), "b0");
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // A data source out of step with the update is reloaded whole instead of crashing.
    model->sections[1].push_back("late");
    // The table knew four rows here, and one delete would leave three, but the model has five. The
    // table takes the model's count, and b0 is still first because the model did not remove it.
    table->deleteRowsAtIndexPaths({{1, 0}}, TableViewRowAnimation::automatic);
    EXPECT_EQ(table->numberOfRowsInSection(1), 5);
    EXPECT_EQ(shownAt({1, 0}), "b0");
}

// Rows that only move in a batch keep the heights they had; the inserted and reloaded rows are
// measured, and nothing else is asked (a line added to a long chat measures itself alone).
class HeightModel final : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<double> heights;
    std::vector<int64_t> asked;
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return static_cast<int64_t>(heights.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        return t.dequeueReusableCellWithIdentifier("row", p);
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        asked.push_back(p.row);
        return heights[static_cast<size_t>(p.row)];
    }
};

TEST_F(TableViewTest, ABatchMeasuresOnlyTheRowsItInsertsOrReloads)
{
    auto heights = std::make_shared<HeightModel>();
    heights->heights = {10, 20, 30, 40, 50};
    table->setDataSource(heights);
    table->setDelegate(heights);
    table->layoutIfNeeded();
    ASSERT_EQ(table->contentSize().height, 150);

    // Delete the row of 20, insert one of 7 at 0 and one of 9 at the end, reload the row of 40
    // (now 44); the delegate's other answers change too, but the moved rows keep theirs.
    heights->heights = {7, 11, 33, 44, 55, 9};
    heights->asked.clear();
    // Deletes and reloads use the old row numbers, inserts the new ones. 10 20 30 40 50 becomes 7
    // 10 30 44 50 9: rows 0, 3 and 5 are measured, and the model's 11, 33 and 55 must not show up
    // yet.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::none);
    table->insertRowsAtIndexPaths({{0, 0}, {0, 5}}, TableViewRowAnimation::none);
    table->reloadRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::none);
    table->endUpdates();
    // The order of asking is left open, but a row asked for twice would still make the lists
    // differ.
    std::sort(heights->asked.begin(), heights->asked.end());
    EXPECT_EQ(heights->asked, (std::vector<int64_t>{0, 3, 5}));
    const std::vector<double> expected = {7, 10, 30, 44, 50, 9};
    for (int64_t r = 0; r < 6; ++r)
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).height(), expected[static_cast<size_t>(r)]) << r;
    // 7 + 10 + 30 + 44 + 50 + 9 equals the old total, so it is the row heights above that tell the
    // two layouts apart.
    EXPECT_EQ(table->contentSize().height, 150);

    // A reload asks for every row again.
    table->reloadData();
    // 159 now: the moved rows give up the heights they kept for the model's answers.
    EXPECT_EQ(table->contentSize().height, 7 + 11 + 33 + 44 + 55 + 9);
}

TEST_F(TableViewTest, ScrollToRowPositionsAreExact)
{
    model->sections = {rows(100)};
    show();
    table->setContentInset({64, 0, 49, 0});
    struct Case {
        int row;
        TableViewScrollPosition position;
        double offset;
    };
    // The largest offset, with the bottom inset added to the content: 3969.
    double maxOffset = 4400 + 49 - 480;
    // Rows are aligned within the band the insets leave free, from 64 below the top to 49 above
    // the bottom. Row 20 spans 880 to 924: top gives 880 - 64 = 816, bottom 924 - 480 + 49 = 493,
    // middle 902 - 64 - 183.5 = 654.5. Row 99 at the top would need 4292 and stops at 3969.
    for (Case c : {Case{20, TableViewScrollPosition::top, 20 * 44 - 64.0},
                   Case{20, TableViewScrollPosition::bottom, 21 * 44 - 480 + 49.0},
                   Case{20, TableViewScrollPosition::middle, 20 * 44 + 22 - 64 - (480 - 64 - 49) / 2.0},
                   Case{0, TableViewScrollPosition::top, -64}, Case{99, TableViewScrollPosition::top, maxOffset}}) {
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.row;
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, c.row})) << c.row;
    }
    double before = table->contentOffset().y;
    table->scrollToRowAtIndexPath({0, 100}, TableViewScrollPosition::top, false);
    table->scrollToRowAtIndexPath({3, 0}, TableViewScrollPosition::top, false);
    EXPECT_EQ(table->contentOffset().y, before) << "rows the table does not have are ignored";
    table->scrollToRowAtIndexPath({0, 50}, TableViewScrollPosition::top, true);
    advance(0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 50 * 44 - 64.0);
    // Row 50 spans 2200 to 2244. The content ends at 4400, so a point at 5000 hits no row.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 50 * 44 + 1.0}), (IndexPath{0, 50}));
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5000}));
}

TEST_F(TableViewTest, GroupedHeadersAndFootersSitAroundTheirRows)
{
    // The style is given on creation, so the fixture's table is replaced, and the new one needs
    // its cell registered again.
    table = TableView::create({0, 0, 320, 480}, TableViewStyle::grouped);
    table->registerCell("row", [](const std::string& id) { return kit::create<CountingCell>(id); });
    model->sections = {rows(2), rows(3)};
    auto header = View::create({0, 0, 320, 100});
    table->setTableHeaderView(header);
    show();
    // header view 100, then per section: header 35, rows, footer 17.5.
    EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 100, 320, 35}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), (Rect{0, 135, 320, 44}));
    EXPECT_EQ(table->rectForFooterInSection(0), (Rect{0, 223, 320, 17.5}));
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 240.5, 320, 35}));
    // Section 1's rows start at 240.5 + 35 = 275.5; two rows on is 363.5, and this row and a
    // footer of 17.5 end at 425.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), (Rect{0, 363.5, 320, 44}));
    EXPECT_EQ(table->contentSize().height, 425);

    model->headerHeight = 10;
    // A tiny footer is taken as given and not replaced by the default, so it shows up in the sum
    // below.
    model->footerHeight = 0.01;
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 100 + 10 + 88 + 0.01 + 10);
}

TEST_F(TableViewTest, PlainHeadersStickToTheTopOfTheirSection)
{
    model->sections = {rows(20), rows(20)};
    model->headerTitles = {"First", "Second"};
    show();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 28);
    table->setContentOffset({0, 300});
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 300) << "pinned to the top";
    double secondTop = table->rectForHeaderInSection(1).y();
    // With 10 points left before section 1, a header of 28 pinned here would overlap it by 18, so
    // it moves up until its bottom touches the next header.
    table->setContentOffset({0, secondTop - 10});
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), secondTop - 28) << "pushed up by the next section";
    EXPECT_EQ(table->headerViewForSection(1)->frame().y(), secondTop);
}

TEST_F(TableViewTest, SelectionAndSwipeToDelete)
{
    model->sections = {rows(5)};
    show();
    // Selecting as a user does reports to the delegate; the old row's deselection comes before the
    // new row's selection.
    table->userSelectRowAtIndexPath({0, 1});
    table->userSelectRowAtIndexPath({0, 3});
    EXPECT_EQ(model->calls, (std::vector<std::string>{"select r1", "deselect r1", "select r3"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Confirming runs the model's commitEditingStyle, which takes r2 out of model and table, so r3
    // moves up to row 2.
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 2}));
    table->confirmDelete();
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(shownAt({0, 2}), "r3");
}

// A cell laid out by constraints: a title over a wrapping body.
class PostCell final : public TableViewCell {
public:
    explicit PostCell(const std::string& id) : TableViewCell(TableViewCellStyle::defaultStyle, id)
    {
        title = Label::create();
        body = Label::create();
        body->setNumberOfLines(0);
        contentView()->addSubview(title);
        contentView()->addSubview(body);
        makeConstraints(title, [&](ConstraintMaker& make) { make.top().left().equalTo(contentView()).offset(10); });
        // With the title's top, these constraints form an unbroken chain from the content view's
        // top to its bottom, from which the cell's height follows. Without the bottom one the
        // height would be open. Negative offsets point inwards.
        makeConstraints(body, [&](ConstraintMaker& make) {
            make.top().equalTo(LayoutAnchor(title, LayoutAttribute::bottom)).offset(5);
            make.left().equalTo(contentView()).offset(10);
            make.right().equalTo(contentView()).offset(-10);
            make.bottom().equalTo(contentView()).offset(-10);
        });
    }
    std::shared_ptr<Label> title, body;
};

class PostModel final : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> lines;
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return static_cast<int64_t>(lines.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        auto cell = std::static_pointer_cast<PostCell>(t.dequeueReusableCellWithIdentifier("post", p));
        cell->title->setText("Title");
        std::string text;
        // The break goes before every line but the first, so 3 gives three lines with two breaks,
        // the same text the test measures by itself.
        for (int i = 0; i < lines[p.row]; ++i)
            text += (i ? "\n" : "") + std::string("line");
        cell->body->setText(text);
        return cell;
    }
};

TEST_F(TableViewTest, AutomaticRowHeightsComeFromTheCellsConstraints)
{
    auto posts = std::make_shared<PostModel>();
    posts->lines = {1, 3};
    table->registerCell("post", [](const std::string& id) { return kit::create<PostCell>(id); });
    // No delegate is set, so no heightForRowAtIndexPath can take the place of this setting.
    table->setRowHeight(TableView::automaticDimension);
    table->setDataSource(posts);
    table->layoutIfNeeded();
    auto measure = Label::create();
    measure->setText("Title");
    // Read before the same label is given the body's text.
    double title = measure->intrinsicContentSize().height;
    measure->setNumberOfLines(0);
    measure->setText("line\nline\nline");
    double body3 = measure->intrinsicContentSize().height;
    EXPECT_NEAR(table->rectForRowAtIndexPath({0, 1}).height(), 10 + title + 5 + body3 + 10, 1e-6);
    EXPECT_GT(table->rectForRowAtIndexPath({0, 1}).height(), table->rectForRowAtIndexPath({0, 0}).height());
}

// Each accessory type draws its glyph in the room it keeps at the cell's right, and only there:
// grey for the disclosure chevron, the tint colour for the check; a cell without one draws nothing.
TEST(TableViewCellTest, AccessoryTypesDrawTheirGlyphInTheirRoom)
{
    struct Case {
        TableViewCellAccessoryType type;
        const char* what;
    };
    const Case cases[] = {{TableViewCellAccessoryType::none, "none"},
                          {TableViewCellAccessoryType::disclosureIndicator, "disclosure"},
                          {TableViewCellAccessoryType::checkmark, "checkmark"},
                          {TableViewCellAccessoryType::detailButton, "detail"}};
    const Color tint = Color::fromHex(0x01C2C3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = create<TableViewCell>(TableViewCellStyle::value1, "cell");
        cell->setFrame({0, 0, 320, 44});
        cell->setTintColor(tint);
        cell->textLabel()->setText("性别");
        cell->setAccessoryType(c.type);
        // At scale 1 a pixel is a point, so the loops can use the cell's own coordinates.
        RenderSurface surface({320, 44}, 1);
        surface.render(*cell, Color::whiteColor());
        int inRoom = 0, tinted = 0, outside = 0;
        // Starting at x 200 leaves out the short title at the left, so a pixel counted outside the
        // room would be a stray part of the glyph.
        for (int y = 0; y < 44; ++y)
            for (int x = 200; x < 320; ++x) {
                const Color p = surface.pixelColor(x, y);
                if (p.red > 0.98 && p.green > 0.98 && p.blue > 0.98)
                    continue;
                (x >= 320 - TableViewCell::accessoryWidth ? inRoom : outside) += 1;
                // Adds 1 for a pixel within 0.1 of the tint in all three channels. Softened edge
                // pixels can miss that, so the check below asks for just a few.
                tinted += std::abs(p.red - tint.red) < 0.1 && std::abs(p.green - tint.green) < 0.1 &&
                          std::abs(p.blue - tint.blue) < 0.1;
            }
        EXPECT_EQ(outside, 0);
        if (c.type == TableViewCellAccessoryType::none) {
            EXPECT_EQ(inRoom, 0);
            continue;
        }
        EXPECT_GT(inRoom, 12) << "the glyph is drawn";
        if (c.type == TableViewCellAccessoryType::disclosureIndicator)
            EXPECT_EQ(tinted, 0) << "the chevron is grey";
        else
            EXPECT_GT(tinted, 4) << "drawn in the tint colour";
    }
}

} // namespace
} // namespace kit

/*
 * Shows a data source's rows in sections down a scroll view, with cells only for the rows on
 * screen. measureSection and sectionsAfter fill in the heights, relayoutPositions turns them into
 * positions, and layoutVisibleRows turns positions into cells, so the three steps must run in that
 * order. Scrolling and layout passes come back to layoutVisibleRows, and row updates go through
 * applyUpdates, which moves cells and selection to their new paths. A touch can select a row,
 * scroll the table, or swipe a row aside to show its delete button.
 */
#include "kit/ui/TableView.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "kit/base/Fatal.h"
#include "kit/base/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"

namespace kit {

namespace {

constexpr double kPlainTitleHeight = 28;
constexpr double kGroupedHeaderHeight = 35;
constexpr double kGroupedFooterHeight = 17.5;

} // namespace

double TableView::Section::height() const
{
    double rows = 0;
    for (double h : rowHeights)
        rows += h;
    return headerHeight + rows + footerHeight;
}

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style)
{
    return kit::create<TableView>(frame, style);
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    changeLayoutInput(dataSource_, std::move(dataSource));
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // The scroll delegate is taken from the same object before `delegate` is moved away below.
    // Both are held weakly, so the table does not keep its delegate alive.
    std::weak_ptr<ScrollViewDelegate> scrollDelegate(delegate.lock());
    changeLayoutInput(tableDelegate_, std::move(delegate));
    ScrollView::setDelegate(scrollDelegate);
}

void TableView::setRowHeight(double height)
{
    changeLayoutInput(rowHeight_, height);
}

void TableView::setEstimatedRowHeight(double height)
{
    changeLayoutInput(estimatedRowHeight_, height);
}

void TableView::setSectionHeaderHeight(double height)
{
    changeLayoutInput(sectionHeaderHeight_, height);
}

void TableView::setSectionFooterHeight(double height)
{
    changeLayoutInput(sectionFooterHeight_, height);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceEndView(tableHeaderView_, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceEndView(tableFooterView_, std::move(view));
}

// `slot` is the member itself, tableHeaderView_ or tableFooterView_. Positions are laid out again
// because the view's height shifts the sections below it or the end of the content.
void TableView::replaceEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    relayoutPositions();
    setNeedsLayout();
}

// --- Cells and reuse ---------------------------------------------------------------------------------

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    cells_.registerFactory(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier)
{
    return cells_.dequeue(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                            const IndexPath& indexPath)
{
    (void)indexPath;
    if (auto cell = cells_.dequeueOrMake(reuseIdentifier, reuseIdentifier))
        return cell;
    fatal("unable to dequeue a cell with identifier " + reuseIdentifier +
          " - must register a class for the identifier");
}

size_t TableView::reusePoolSize() const
{
    return cells_.pooledCount();
}

// Takes a cell off screen, tells the delegate with the path the cell had, and pools it last. A
// cell with an empty reuse identifier is not pooled. cells_.visible is left alone here, so the
// caller has to see to that entry.
void TableView::recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell)
{
    cell->removeFromSuperview();
    if (auto d = tableDelegate_.lock())
        d->didEndDisplayingCell(*this, *cell, path);
    if (!cell->reuseIdentifier().empty())
        cells_.enqueue(cell->reuseIdentifier(), cell);
}

// --- Data ----------------------------------------------------------------------------------------------

int64_t TableView::numberOfRowsInSection(int64_t section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int64_t>(sections_[section].rowHeights.size());
}

// The height used when the delegate gives none. A height property of zero or more wins, so 0
// removes the header. After that grouped tables use fixed heights, and plain ones give 28 when
// there is a title, even an empty one, or a view, and otherwise 0.
double TableView::defaultHeaderHeight(int64_t section, bool header)
{
    double given = header ? sectionHeaderHeight_ : sectionFooterHeight_;
    if (given >= 0)
        return given;
    if (style_ == TableViewStyle::grouped)
        return header ? kGroupedHeaderHeight : kGroupedFooterHeight;
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    bool hasTitle = ds &&
                    (header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section))
                        .has_value();
    // The view is asked for only to learn whether there is one; layoutSupplementaries asks again
    // when it needs the view, so a delegate can get this call several times for one section.
    bool hasView = d &&
                   (header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section));
    return hasTitle || hasView ? kPlainTitleHeight : 0;
}

// Finds a self-sizing row's height by having the data source fill a real cell and laying it out at
// the table's width. 44 is the fallback when there is no cell or the fitting gives no height.
double TableView::measureCell(const IndexPath& path)
{
    auto ds = dataSource_.lock();
    if (!ds)
        return rowHeight_ > 0 ? rowHeight_ : 44;
    auto cell = ds->cellForRowAtIndexPath(*this, path);
    if (!cell)
        return 44;
    double width = bounds().width();
    cell->setFrame({0, 0, width, 44});
    cell->layoutIfNeeded();
    // The height is fitted to the content view's width as it is after layout, which may be less
    // than the table's. Target height 0 at the low fitting priority asks for the smallest height
    // the constraints allow, while the width is required.
    auto content = cell->contentView();
    Size fitted = AutoLayout::systemLayoutSizeFittingSize(*content, {content->bounds().width(), 0},
                                                          layoutPriorityRequired, layoutPriorityFittingSizeLevel);
    // The cell was only borrowed for measuring, so it goes to the pool for later use. One that has
    // a superview is in use and must not be pooled, or another row could take it over.
    if (!cell->reuseIdentifier().empty() && !cell->superview())
        cells_.enqueue(cell->reuseIdentifier(), cell);
    return fitted.height > 0 ? fitted.height : 44;
}

// Tries the sources in order: the delegate's estimate, the table's estimate, the delegate's
// height, the row height property. `measured` is false only when an estimate is returned;
// layoutVisibleRows then asks again, with estimates disallowed, once the row comes on screen.
double TableView::heightForRow(const IndexPath& path, bool estimatedAllowed, bool* measured)
{
    auto d = tableDelegate_.lock();
    *measured = true;
    if (estimatedAllowed) {
        std::optional<double> estimate = d ? d->estimatedHeightForRowAtIndexPath(*this, path) : std::nullopt;
        if (!estimate && estimatedRowHeight_ > 0)
            estimate = estimatedRowHeight_;
        if (estimate) {
            *measured = false;
            return *estimate;
        }
    }
    if (d)
        if (auto h = d->heightForRowAtIndexPath(*this, path))
            return *h;
    if (rowHeight_ == automaticDimension)
        return measureCell(path);
    return rowHeight_;
}

// Fills in heights only; tops stay unset until relayoutPositions runs. A negative row count is
// taken as 0, since it is turned into an unsigned size below. A delegate height of 0 is kept, and
// only a missing one falls back to defaultHeaderHeight.
void TableView::measureSection(int64_t index, Section& s)
{
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    int64_t rows = ds ? std::max<int64_t>(0, ds->numberOfRowsInSection(*this, index)) : 0;
    auto header = d ? d->heightForHeaderInSection(*this, index) : std::nullopt;
    auto footer = d ? d->heightForFooterInSection(*this, index) : std::nullopt;
    s.headerHeight = header ? *header : defaultHeaderHeight(index, true);
    s.footerHeight = footer ? *footer : defaultHeaderHeight(index, false);
    s.rowHeights.assign(static_cast<size_t>(rows), 0);
    s.measured.assign(static_cast<size_t>(rows), false);
    for (int64_t r = 0; r < rows; ++r) {
        bool measured = true;
        s.rowHeights[r] = heightForRow({index, r}, true, &measured);
        s.measured[r] = measured;
    }
}

void TableView::rebuildSections()
{
    auto ds = dataSource_.lock();
    int64_t count = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.assign(static_cast<size_t>(count), Section{});
    for (int64_t i = 0; i < count; ++i)
        measureSection(i, sections_[i]);
}

// Walks down the content once, adding up heights. With a table header of 100, a section header of
// 28, two rows of 44 and no section footer, the section top is 100, the row tops are 128 and 172,
// and the next section starts at 216. It must run after any change of heights, as row rects, hit
// testing and layout read these positions.
void TableView::relayoutPositions()
{
    double y = 0;
    double width = bounds().width();
    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
        y = tableHeaderView_->frame().height();
    }
    for (auto& s : sections_) {
        s.top = y;
        y += s.headerHeight;
        s.rowTops.resize(s.rowHeights.size());
        for (size_t r = 0; r < s.rowHeights.size(); ++r) {
            s.rowTops[r] = y;
            y += s.rowHeights[r];
        }
        y += s.footerHeight;
    }
    if (tableFooterView_) {
        tableFooterView_->setFrame({0, y, width, tableFooterView_->frame().height()});
        y += tableFooterView_->frame().height();
    }
    setContentSize({width, y});
}

// Starts over from the data source. Cells are recycled first so that they can be dequeued again
// for the new rows, and the selection is lost.
void TableView::reloadData()
{
    for (auto& [path, cell] : cells_.visible)
        recycle(path, cell);
    cells_.visible.clear();
    for (auto& [s, v] : headers_)
        v->removeFromSuperview();
    for (auto& [s, v] : footers_)
        v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    selected_.clear();
    hideDeleteConfirmation();
    loaded_ = true;
    rebuildSections();
    relayoutPositions();
    layoutVisibleRows();
}

// --- Geometry --------------------------------------------------------------------------------------------

Rect TableView::rectForSection(int64_t section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[section];
    return {0, s.top, bounds().width(), s.height()};
}

Rect TableView::rectForHeaderInSection(int64_t section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    return {0, sections_[section].top, bounds().width(), sections_[section].headerHeight};
}

Rect TableView::rectForFooterInSection(int64_t section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[section];
    return {0, s.top + s.height() - s.footerHeight, bounds().width(), s.footerHeight};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= numberOfRowsInSection(p.section))
        return {};
    const Section& s = sections_[p.section];
    return {0, s.rowTops[p.row], bounds().width(), s.rowHeights[p.row]};
}

// Row tops rise within a section, so only the last row starting at or above the point can hold it.
// With tops 0, 44 and 88, y = 50 makes upper_bound stop at index 2, and the row is 1. Points in
// headers, in footers or below the rows give nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (int64_t i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (s.rowTops.empty() || point.y < s.rowTops.front())
            continue;
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), point.y);
        int64_t row = static_cast<int64_t>(it - s.rowTops.begin()) - 1;
        if (row >= 0 && point.y < s.rowTops[row] + s.rowHeights[row])
            return IndexPath{i, row};
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int64_t section) const
{
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

// --- Layout ----------------------------------------------------------------------------------------------

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (!loaded_) {
        reloadData();
        return;
    }
    // relayoutPositions stores the width it used in the content size, so a difference means that
    // the table has been resized since.
    if (contentSize().width != bounds().width())
        relayoutPositions();
    layoutVisibleRows();
}

void TableView::contentOffsetDidChange()
{
    if (loaded_)
        layoutVisibleRows();
}

// Brings the cells in line with the bounds: measures rows on screen that still have an estimate,
// works out the paths wanted, recycles cells outside that set, then places or fetches the rest.
// Headers, footers and the delete button follow, as they depend on the final row positions.
void TableView::layoutVisibleRows()
{
    // Delegate and data source calls below can change the offset, which leads back here. The
    // nested call returns at once, so cells_.visible does not change under the outer pass.
    if (inLayout_)
        return;
    inLayout_ = true;
    double top = bounds().y(), bottom = bounds().y() + bounds().height();

    // Rows whose estimate is still showing are measured as they come on screen.
    bool remeasured = false;
    for (int64_t i = 0; i < numberOfSections(); ++i) {
        Section& s = sections_[i];
        for (size_t r = 0; r < s.rowTops.size(); ++r) {
            if (s.rowTops[r] >= bottom)
                break;
            if (s.measured[r] || s.rowTops[r] + s.rowHeights[r] <= top)
                continue;
            bool measured = true;
            // The tops stay as they were during this loop and are set again in one go afterwards,
            // since a changed height moves all that lies below it.
            s.rowHeights[r] = heightForRow({i, static_cast<int64_t>(r)}, false, &measured);
            s.measured[r] = true;
            remeasured = true;
        }
    }
    if (remeasured)
        relayoutPositions();

    std::set<IndexPath> wanted;
    for (int64_t i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (s.top >= bottom || s.top + s.height() <= top || s.rowTops.empty())
            continue;
        // Starts at the row holding `top` instead of the section's first: with tops 0, 44 and 88
        // and top = 50 the search stops at 2 and r is 1. If the first row starts below `top`, r is
        // 0. Rows of zero height get no cell.
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), top);
        size_t r = it == s.rowTops.begin() ? 0 : static_cast<size_t>(it - s.rowTops.begin()) - 1;
        for (; r < s.rowTops.size() && s.rowTops[r] < bottom; ++r)
            if (s.rowHeights[r] > 0 && s.rowTops[r] + s.rowHeights[r] > top)
                wanted.insert({i, static_cast<int64_t>(r)});
    }
    // Cells that left are recycled before new ones are asked for, so a data source that dequeues
    // can use them for the rows coming in.
    cells_.removeVisibleUnless([&](const IndexPath& p) { return wanted.count(p) > 0; },
                               [&](const IndexPath& p, const auto& cell) { recycle(p, cell); });
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    for (const IndexPath& p : wanted) {
        auto found = cells_.visible.find(p);
        if (found != cells_.visible.end()) {
            found->second->setFrame(rectForRowAtIndexPath(p));
            continue;
        }
        if (!ds)
            break;
        auto cell = ds->cellForRowAtIndexPath(*this, p);
        if (!cell) {
            fatal("UITableView dataSource returned no cell for row " + std::to_string(p.row) + " in section " +
                  std::to_string(p.section));
        }
        // A cell still sitting in the pool (taken and not used) must not be handed out twice.
        cells_.forget(cell->reuseIdentifier(), cell);
        cell->setFrame(rectForRowAtIndexPath(p));
        // A reused cell can still carry the state of the row it served before, so selection and
        // editing are set from the table's own records whenever a cell is placed.
        cell->setSelected(selected_.count(p) > 0);
        cell->setEditing(editing_);
        if (d)
            d->willDisplayCell(*this, *cell, p);
        // Index 0 puts the cell beneath the other subviews, so that pinned headers cover the rows
        // passing under them.
        insertSubview(cell, 0);
        cells_.visible[p] = cell;
    }
    layoutSupplementaries();
    if (deleteConfirmation_) {
        // The row showing its delete button sits slid left, the button in the room it leaves.
        Rect row = rectForRowAtIndexPath(*deleteConfirmation_);
        if (auto found = cells_.visible.find(*deleteConfirmation_); found != cells_.visible.end())
            found->second->setFrame({row.x() - kDeleteButtonWidth, row.y(), row.width(), row.height()});
        deleteButton_->setFrame({row.maxX() - kDeleteButtonWidth, row.y(), kDeleteButtonWidth, row.height()});
    }
    inLayout_ = false;
}

void TableView::layoutSupplementaries()
{
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    double top = bounds().y(), bottom = bounds().y() + bounds().height();
    auto place = [&](std::map<int64_t, std::shared_ptr<View>>& views, bool header) {
        for (auto it = views.begin(); it != views.end();) {
            Rect r = header ? rectForHeaderInSection(it->first) : rectForFooterInSection(it->first);
            Rect section = rectForSection(it->first);
            // The whole section is tested, not the header's own rect, because a pinned header
            // still shows after its normal place has scrolled off. A height that has become 0 also
            // removes the view.
            bool onScreen = r.height() > 0 && section.y() < bottom && section.y() + section.height() > top;
            if (onScreen) {
                ++it;
                continue;
            }
            it->second->removeFromSuperview();
            it = views.erase(it);
        }
        for (int64_t i = 0; i < numberOfSections(); ++i) {
            Rect r = header ? rectForHeaderInSection(i) : rectForFooterInSection(i);
            Rect section = rectForSection(i);
            if (r.height() <= 0 || section.y() >= bottom || section.y() + section.height() <= top)
                continue;
            auto& view = views[i];
            if (!view) {
                // The delegate's view comes first, then a label with the data source's title. The
                // label is made even without a title and is then empty, as in a grouped section
                // that only has its default gap.
                view = d ? (header ? d->viewForHeaderInSection(*this, i) : d->viewForFooterInSection(*this, i))
                         : nullptr;
                if (!view && ds) {
                    auto title = header ? ds->titleForHeaderInSection(*this, i) : ds->titleForFooterInSection(*this, i);
                    auto label = Label::create();
                    label->setText(title.value_or(""));
                    label->setFont(Font::systemFont(style_ == TableViewStyle::grouped ? 13 : 15));
                    view = label;
                }
                if (!view)
                    continue;
                addSubview(view);
            }
            // Plain headers stay at the top while their section's rows scroll under them, and are
            // pushed up by the section's end.
            if (header && style_ == TableViewStyle::plain) {
                // `limit` is the last y at which the header still ends above the footer. For a
                // section at 100 that is 116 high, with a header of 28, no footer and no inset, it
                // is 188: scrolled to 50 the header keeps its place at 100, scrolled to 150 it
                // sits at 150, and scrolled to 200 it stays at 188 and leaves with the section.
                double pinned = top + contentInset().top;
                double limit = section.y() + section.height() - r.height() - (rectForFooterInSection(i).height());
                r.origin.y = std::max(r.y(), std::min(pinned, limit));
            }
            view->setFrame(r);
            bringSubviewToFront(view);
        }
    };
    place(headers_, true);
    place(footers_, false);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= numberOfRowsInSection(indexPath.section)) {
        log::error("Scrolling to a row that the table does not have; ignored");
        return;
    }
    Rect row = rectForRowAtIndexPath(indexPath);
    EdgeInsets inset = contentInset();
    // A plain header stays pinned over the rows, so a row brought to the top has to stop beneath
    // it. With a top inset of 64, a header of 28 and a row at 500, the offset is 500 - 92 = 408.
    double pinnedHeader = style_ == TableViewStyle::plain ? sections_[indexPath.section].headerHeight : 0;
    double visibleTop = inset.top + pinnedHeader;
    double visibleHeight = bounds().height() - inset.top - inset.bottom;
    double y = contentOffset().y;
    switch (position) {
    case TableViewScrollPosition::top: y = row.y() - visibleTop; break;
    // With bounds 568 high, insets of 64 and 49 and a row of 44 at 500, visibleHeight is 455 and y
    // is 522 - 64 - 227.5 = 230.5, which puts the row's middle halfway between the insets.
    case TableViewScrollPosition::middle: y = row.y() + row.height() / 2 - inset.top - visibleHeight / 2; break;
    case TableViewScrollPosition::bottom: y = row.y() + row.height() - bounds().height() + inset.bottom; break;
    // Scrolls only when part of the row is hidden, and then just far enough to show it.
    case TableViewScrollPosition::none:
        if (row.y() < y + visibleTop)
            y = row.y() - visibleTop;
        else if (row.y() + row.height() > y + bounds().height() - inset.bottom)
            y = row.y() + row.height() - bounds().height() + inset.bottom;
        break;
    }
    // The minimum is applied last, so it wins when the content is too short to scroll and the
    // maximum lies below it.
    y = std::max(minimumContentOffset().y, std::min(y, maximumContentOffset().y));
    setContentOffset({contentOffset().x, y}, animated);
}

// --- Updates ---------------------------------------------------------------------------------------------

void TableView::beginUpdates()
{
    ++updateDepth_;
}

// Only the outermost call applies the queue, and one without a matching beginUpdates does nothing.
// An empty pair still runs applyUpdates, which asks for header and footer heights again while the
// rows keep theirs.
void TableView::endUpdates()
{
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    applyUpdates(std::move(pending_));
    // A moved-from vector has no guaranteed content, so it is emptied for the next batch.
    pending_.clear();
}

namespace {
// Section updates travel in the same record as row updates; row 0 is a filler that is not read for
// the section kinds.
std::vector<IndexPath> tableSectionPaths(const std::set<int64_t>& sections)
{
    std::vector<IndexPath> paths;
    for (auto s : sections)
        paths.push_back({s, 0});
    return paths;
}
} // namespace

// Outside beginUpdates and endUpdates each call is a batch of its own, so the data source must
// already hold the new counts when it is made. Changes that match those counts only together have
// to share one pair.
void TableView::queueUpdates(Update::Kind kind, const std::vector<IndexPath>& paths)
{
    std::vector<Update> updates;
    for (const auto& p : paths)
        updates.push_back({kind, p});
    if (updateDepth_ > 0)
        pending_.insert(pending_.end(), updates.begin(), updates.end());
    else
        applyUpdates(std::move(updates));
}

// The row animation is accepted and not used, here and in the five methods below.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    queueUpdates(Update::insertRow, paths);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    queueUpdates(Update::deleteRow, paths);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    queueUpdates(Update::reloadRow, paths);
}

void TableView::insertSections(const std::set<int64_t>& sections, TableViewRowAnimation)
{
    queueUpdates(Update::insertSection, tableSectionPaths(sections));
}

void TableView::deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation)
{
    queueUpdates(Update::deleteSection, tableSectionPaths(sections));
}

void TableView::reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation)
{
    queueUpdates(Update::reloadSection, tableSectionPaths(sections));
}

// Where an index path from before the updates is afterwards: deletions and reloads count in the old
// numbering, insertions in the new one, as the platform's batch updates do.
std::optional<IndexPath> TableView::remap(const IndexPath& path, const std::vector<Update>& updates) const
{
    int64_t section = path.section;
    std::vector<int64_t> insertedSections;
    int64_t deletedBefore = 0;
    for (const auto& u : updates) {
        // A reloaded section maps to nothing, just like a deleted one, so its old cells are not
        // carried over. It does not shift the sections after it, as only deletions are counted
        // below.
        if ((u.kind == Update::deleteSection || u.kind == Update::reloadSection) && u.path.section == section)
            return std::nullopt;
        if (u.kind == Update::deleteSection && u.path.section < section)
            ++deletedBefore;
        if (u.kind == Update::insertSection)
            insertedSections.push_back(u.path.section);
    }
    int64_t newSection = section - deletedBefore;
    std::sort(insertedSections.begin(), insertedSections.end());
    for (int64_t s : insertedSections)
        if (s <= newSection)
            ++newSection;

    // Deletions are matched by the old section number and insertions by the new one. Deleting rows
    // 0 and 1 and inserting at 1 takes old row 4 first to 2 and then to 3.
    int64_t row = path.row;
    int64_t rowsDeletedBefore = 0;
    std::vector<int64_t> insertedRows;
    for (const auto& u : updates) {
        if ((u.kind == Update::deleteRow || u.kind == Update::reloadRow) && u.path == path)
            return std::nullopt;
        if (u.kind == Update::deleteRow && u.path.section == section && u.path.row < row)
            ++rowsDeletedBefore;
        if (u.kind == Update::insertRow && u.path.section == newSection)
            insertedRows.push_back(u.path.row);
    }
    int64_t newRow = row - rowsDeletedBefore;
    // The order matters, because each insertion can push the row onto the next one's index. Row 2
    // with insertions at 2 and 3 goes to 3 and then 4; taking 3 first would pass it over and end
    // at 3.
    std::sort(insertedRows.begin(), insertedRows.end());
    for (int64_t r : insertedRows)
        if (r <= newRow)
            ++newRow;
    return IndexPath{newSection, newRow};
}

// Builds the sections as they are after the updates and leaves the old ones in sections_, which
// applyUpdates still needs for comparing and remapping. When only rows change, the surviving rows
// keep their heights and measured flags.
std::vector<TableView::Section> TableView::sectionsAfter(const std::vector<Update>& updates)
{
    const bool sectionsChange = std::any_of(updates.begin(), updates.end(), [](const Update& u) {
        return u.kind == Update::insertSection || u.kind == Update::deleteSection || u.kind == Update::reloadSection;
    });
    if (sectionsChange) {
        // rebuildSections writes into sections_, so the current ones are set aside and swapped
        // back. After the swap `old` holds the new sections, which is what the caller gets. Row
        // heights or estimates are all asked for again on this path.
        std::vector<Section> old = std::move(sections_);
        rebuildSections();
        sections_.swap(old);
        return old;
    }
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    const int64_t count = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    std::vector<Section> fresh(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        Section& s = fresh[static_cast<size_t>(i)];
        const int64_t rows = ds ? std::max<int64_t>(0, ds->numberOfRowsInSection(*this, i)) : 0;
        auto header = d ? d->heightForHeaderInSection(*this, i) : std::nullopt;
        auto footer = d ? d->heightForFooterInSection(*this, i) : std::nullopt;
        s.headerHeight = header ? *header : defaultHeaderHeight(i, true);
        s.footerHeight = footer ? *footer : defaultHeaderHeight(i, false);
        s.rowHeights.assign(static_cast<size_t>(rows), 0);
        s.measured.assign(static_cast<size_t>(rows), false);
        std::vector<bool> known(static_cast<size_t>(rows), false);
        if (i < numberOfSections()) {
            // The old rows of this section in order, each where it lands: past the deleted and
            // reloaded rows before it (old numbering), then past the inserted ones (new numbering).
            const Section& was = sections_[static_cast<size_t>(i)];
            std::vector<int64_t> deleted, reloaded, added;
            for (const auto& u : updates) {
                if (u.path.section != i)
                    continue;
                if (u.kind == Update::insertRow)
                    added.push_back(u.path.row);
                else if (u.kind == Update::deleteRow)
                    deleted.push_back(u.path.row);
                else
                    reloaded.push_back(u.path.row);
            }
            // With both lists sorted, g and a only move forward as r grows, so one pass over the
            // old rows is enough.
            std::sort(deleted.begin(), deleted.end());
            std::sort(added.begin(), added.end());
            size_t g = 0, a = 0;
            int64_t deletedBefore = 0;
            for (int64_t r = 0; r < static_cast<int64_t>(was.rowHeights.size()); ++r) {
                while (g < deleted.size() && deleted[g] < r) {
                    ++g;
                    ++deletedBefore;
                }
                // A deleted row is gone; a reloaded one is measured below.
                if ((g < deleted.size() && deleted[g] == r) ||
                    std::find(reloaded.begin(), reloaded.end(), r) != reloaded.end())
                    continue;
                int64_t to = r - deletedBefore;
                // `to + a` is where the row stands after the insertions counted so far. Take old
                // rows 0 to 2, with row 0 deleted and one inserted at 1: old row 1 lands on 0, and
                // old row 2 has `to` = 1, passes the insertion and lands on 2. New row 1 stays
                // unknown and gets its height below.
                while (a < added.size() && added[a] <= to + static_cast<int64_t>(a)) {
                    ++a;
                }
                to += static_cast<int64_t>(a);
                // If the data source's count does not fit the updates, a row can land past the new
                // end. It is skipped to stay inside the arrays; applyUpdates compares the counts
                // afterwards.
                if (to < 0 || to >= rows)
                    continue;
                s.rowHeights[static_cast<size_t>(to)] = was.rowHeights[static_cast<size_t>(r)];
                s.measured[static_cast<size_t>(to)] = was.measured[static_cast<size_t>(r)];
                known[static_cast<size_t>(to)] = true;
            }
        }
        for (int64_t r = 0; r < rows; ++r) {
            if (known[static_cast<size_t>(r)])
                continue;
            bool measured = true;
            s.rowHeights[static_cast<size_t>(r)] = heightForRow({i, r}, true, &measured);
            s.measured[static_cast<size_t>(r)] = measured;
        }
    }
    return fresh;
}

// Checks the data source against the updates, then moves the table over to the new sections. On a
// mismatch it reloads everything, which also drops the selection. A table not loaded yet has
// nothing to move, so it just loads.
void TableView::applyUpdates(std::vector<Update> updates)
{
    if (!loaded_) {
        reloadData();
        return;
    }
    std::vector<int64_t> oldCounts;
    for (int64_t i = 0; i < numberOfSections(); ++i)
        oldCounts.push_back(numberOfRowsInSection(i));

    std::vector<Section> fresh = sectionsAfter(updates);

    // The data source must agree with the updates: every surviving section's new count is its old
    // count minus deletions plus insertions, and the section count likewise.
    int64_t expectedSections = numberOfSections();
    for (const auto& u : updates) {
        if (u.kind == Update::insertSection)
            ++expectedSections;
        if (u.kind == Update::deleteSection)
            --expectedSections;
    }
    bool consistent = expectedSections == static_cast<int64_t>(fresh.size());
    for (int64_t i = 0; consistent && i < static_cast<int64_t>(oldCounts.size()); ++i) {
        bool deletedSection = false;
        for (const auto& u : updates)
            deletedSection |= (u.kind == Update::deleteSection || u.kind == Update::reloadSection) &&
                              u.path.section == i;
        if (deletedSection)
            continue;
        // Row -1 lies before every real row, so no row update affects it and only the section
        // number is mapped.
        auto section = remap({i, -1}, updates);
        // A section of 5 rows with two deletions and one insertion must now report 4. Reloaded
        // rows count neither way.
        int64_t expected = oldCounts[i];
        for (const auto& u : updates) {
            if (u.kind == Update::deleteRow && u.path.section == i)
                --expected;
            if (section && u.kind == Update::insertRow && u.path.section == section->section)
                ++expected;
        }
        if (!section || section->section >= static_cast<int64_t>(fresh.size()) ||
            static_cast<int64_t>(fresh[section->section].rowHeights.size()) != expected)
            consistent = false;
    }
    if (!consistent) {
        log::error("Invalid table update: the data source's counts do not match the inserted and deleted rows; "
                   "reloading all rows");
        reloadData();
        return;
    }

    auto moveTo = [&](const IndexPath& path) { return remap(path, updates); };
    // Cells and selection move while sections_ still holds the old layout, which is the numbering
    // the paths given to remap use.
    cells_.moveVisible(moveTo, [this](const IndexPath& path, const auto& cell) { recycle(path, cell); });
    movePlaces(selected_, moveTo);
    // Headers and footers are stored by section number, which the updates may have shifted, so
    // they all go and layoutSupplementaries makes those on screen again.
    for (auto& [s, v] : headers_)
        v->removeFromSuperview();
    for (auto& [s, v] : footers_)
        v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    sections_ = std::move(fresh);
    // The fresh sections have heights but no row tops yet; without this step layoutVisibleRows
    // would find no rows in them.
    relayoutPositions();
    layoutVisibleRows();
}

// --- Selection and editing --------------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (selected_.empty())
        return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return {selected_.begin(), selected_.end()};
}

// Selects from code, so the delegate's selection calls are not made, unlike in
// userSelectRowAtIndexPath. A missing path clears the selection, even when several rows may be
// selected.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position)
{
    if (!allowsMultipleSelection_ || !indexPath) {
        for (const auto& p : selected_)
            if (auto cell = cellForRowAtIndexPath(p))
                cell->setSelected(false, animated);
        selected_.clear();
    }
    if (!indexPath)
        return;
    selected_.insert(*indexPath);
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::none)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

// selected_ is the record that counts. A row off screen needs only the erase, since
// layoutVisibleRows sets the state of a cell when it places it.
void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    selected_.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

// Selects as a tap does, with the delegate's calls. With multiple selection, a tap on a selected
// row deselects it and ends there. Otherwise the delegate may refuse by giving no path, or send
// the selection to another row.
void TableView::userSelectRowAtIndexPath(const IndexPath& indexPath)
{
    if (!allowsSelection_ || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    auto d = tableDelegate_.lock();
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        deselectRowAtIndexPath(indexPath, false);
        if (d)
            d->didDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target)
        return;
    if (!allowsMultipleSelection_) {
        // A copy, because deselectRowAtIndexPath erases from selected_ and would invalidate the
        // loop's iterator.
        auto previous = selected_;
        for (const auto& p : previous) {
            if (p == *target)
                continue;
            deselectRowAtIndexPath(p, false);
            if (d)
                d->didDeselectRowAtIndexPath(*this, p);
        }
    }
    selected_.insert(*target);
    if (auto cell = cellForRowAtIndexPath(*target))
        cell->setSelected(true, false);
    if (d)
        d->didSelectRowAtIndexPath(*this, *target);
}

// Only cells on screen are told here; the others get editing_ when layoutVisibleRows places them.
void TableView::setEditing(bool editing, bool animated)
{
    editing_ = editing;
    hideDeleteConfirmation();
    for (auto& [path, cell] : cells_.visible)
        cell->setEditing(editing, animated);
}

// Opens a row if the data source lets it be edited and the delegate, when there is one, names the
// delete style. The result says whether the button is shown; the data source is asked to delete
// only in confirmDelete.
bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& indexPath)
{
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    if (!ds || indexPath.row >= numberOfRowsInSection(indexPath.section) ||
        !ds->canEditRowAtIndexPath(*this, indexPath))
        return false;
    if (d && d->editingStyleForRowAtIndexPath(*this, indexPath) != TableViewCellEditingStyle::deleteStyle)
        return false;
    hideDeleteConfirmation();
    deleteConfirmation_ = indexPath;
    if (!deleteButton_) {
        deleteButton_ = Button::buttonWithType(Button::Type::custom);
        deleteButton_->setTitle("删除", ControlState::normal);
        deleteButton_->setTitleColor(Color::whiteColor(), ControlState::normal);
        deleteButton_->setBackgroundColor(Color::fromRGBA(1, 59 / 255.0, 48 / 255.0, 1));
        // The table owns the button and the button owns this action, so a strong pointer to the
        // table would keep both alive for ever.
        std::weak_ptr<View> weak = weak_from_this();
        deleteButton_->addTarget(
            [weak] {
                if (auto table = std::static_pointer_cast<TableView>(weak.lock()))
                    table->confirmDelete();
            },
            ControlEvents::touchUpInside);
    }
    addSubview(deleteButton_);
    setNeedsLayout();
    layoutVisibleRows();
    return true;
}

// Clears the record first, so that a layout pass from here on no longer slides the row, then puts
// its cell back in place if the row is on screen.
void TableView::hideDeleteConfirmation()
{
    if (!deleteConfirmation_)
        return;
    IndexPath path = *deleteConfirmation_;
    deleteConfirmation_.reset();
    if (deleteButton_)
        deleteButton_->removeFromSuperview();
    if (auto found = cells_.visible.find(path); found != cells_.visible.end())
        found->second->setFrame(rectForRowAtIndexPath(path));
}

void TableView::touchesBegan(const TouchSet& touches, const Event*)
{
    touchRow_.reset();
    // A touch that lands while the list is still coasting, or together with other fingers, does
    // not start a tap on a row.
    if (touches.size() != 1 || isDecelerating())
        return;
    touchStart_ = touches.front()->locationInView(this);
    touchRow_ = indexPathForRowAtPoint(touchStart_);
}

void TableView::touchesMoved(const TouchSet& touches, const Event*)
{
    if (!touchRow_ || touches.empty())
        return;
    Point at = touches.front()->locationInView(this);
    // Up to 10 points of travel still count as a tap: a move of 6 and 8 is exactly 10 and keeps
    // the row, while 6 and 9 is about 10.8 and drops it.
    if (std::hypot(at.x - touchStart_.x, at.y - touchStart_.y) > 10)
        touchRow_.reset();
}

void TableView::touchesEnded(const TouchSet& touches, const Event*)
{
    auto row = touchRow_;
    touchRow_.reset();
    if (!row || isDragging())
        return;
    // A recognizer of a view inside the row that has not failed takes the tap for itself (a picture's
    // tap, a label's link): the row is not selected as well.
    for (const auto& touch : touches)
        for (const auto& recognizer : touch->gestureRecognizers()) {
            auto owner = recognizer->view();
            if (owner && owner.get() != this && owner->isDescendantOfView(this) &&
                recognizer->state() != GestureRecognizer::State::failed)
                return;
        }
    if (deleteConfirmation_) {
        hideDeleteConfirmation(); // the first tap only puts the delete button away
        return;
    }
    // The data may have changed since the touch began, so the row is checked against the current
    // count.
    if (allowsSelection_ && !editing_ && row->row < numberOfRowsInSection(row->section))
        userSelectRowAtIndexPath(*row);
}

void TableView::touchesCancelled(const TouchSet&, const Event*)
{
    touchRow_.reset();
}

// A leftward, mostly horizontal pan on an editable row of a table that does not scroll sideways is
// a swipe of that row; it moves no content.
std::optional<IndexPath> TableView::swipedRow(Point start, Point translation)
{
    auto ds = dataSource_.lock();
    auto row = indexPathForRowAtPoint(start);
    // A pan that moves equally far both ways counts as vertical. Without a data source no row can
    // be swiped, as nothing can say whether it is editable.
    if (row && ds && contentSize().width <= bounds().width() + 0.5 && translation.x < 0 &&
        std::fabs(translation.x) > std::fabs(translation.y) && ds->canEditRowAtIndexPath(*this, *row))
        return row;
    return std::nullopt;
}

bool TableView::panMayBegin(Point start, Point delta)
{
    return swipedRow(start, delta).has_value() || ScrollView::panMayBegin(start, delta);
}

void TableView::handlePan(PanGestureRecognizer& pan)
{
    const Point translation = pan.translationInView(this);
    switch (pan.state()) {
    case GestureRecognizer::State::began: {
        swipeRow_.reset();
        // The finger has already moved when the pan begins, so the translation is taken off to
        // find the row it came down on: a finger now at x = 200 with a translation of -30 started
        // at 230.
        Point start{pan.locationInView(this).x - translation.x, pan.locationInView(this).y - translation.y};
        if (auto row = swipedRow(start, translation)) {
            swipeRow_ = row;
            return;
        }
        hideDeleteConfirmation();
        break;
    }
    case GestureRecognizer::State::changed:
        // The scroll view was not given the start of this pan, so it must not get the rest either.
        // The row stays put until the pan ends.
        if (swipeRow_)
            return;
        break;
    case GestureRecognizer::State::ended:
    case GestureRecognizer::State::cancelled:
        if (swipeRow_) {
            auto row = *swipeRow_;
            swipeRow_.reset();
            // Leftward movement is negative, so the finger must end at least kSwipeDistance to the
            // left of its start. A cancelled pan opens nothing.
            if (pan.state() == GestureRecognizer::State::ended && translation.x <= -kSwipeDistance)
                swipeToDeleteRowAtIndexPath(row);
            return;
        }
        break;
    default: break;
    }
    ScrollView::handlePan(pan);
}

// Runs when the delete button is tapped. The path is copied and the button put away before the
// data source is told, because deleting the row there lays the table out again, and the old path
// could then name another row. The table removes no row itself; the data source has to change its
// data and update the table.
void TableView::confirmDelete()
{
    if (!deleteConfirmation_)
        return;
    IndexPath path = *deleteConfirmation_;
    hideDeleteConfirmation();
    if (auto ds = dataSource_.lock())
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::deleteStyle, path);
}

} // namespace kit

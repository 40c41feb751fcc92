/*
 * Shows a data source's items where a layout object places them, holding views for what the layout
 * reports inside the bounds and recycling the others. Item counts are cached in counts_; reloads,
 * scrolling and updates all lead to layoutVisible, which matches the visible views to the layout's
 * attributes. Inserts, deletes, reloads and moves become a list of updates, and remap carries
 * cells and selection from the old numbering to the new. The data source must already hold the new
 * content when updates are applied. A drag session keeps one cell out of the layout until it ends.
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Fatal.h"
#include "kit/base/Log.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"

namespace kit {

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
{
    // The layout is attached after construction because setCollectionViewLayout needs a shared
    // pointer to the view, which does not exist while the constructor runs.
    auto view = kit::create<CollectionView>(frame, nullptr);
    view->setCollectionViewLayout(std::move(layout));
    return view;
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout))
{}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    layout_ = std::move(layout);
    if (layout_) {
        layout_->collectionView_ = kit::sharedFrom(this);
        // A layout may arrive with results prepared earlier, so it is made to prepare again for
        // this view.
        layout_->invalidateLayout();
    }
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // Clearing loaded_ makes the next layout pass run a full reloadData. Until then scrolling lays
    // out nothing, and the old counts stay in place.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    collectionDelegate_ = delegate;
    // The base class gets the same object under its scroll interface, while collectionDelegate_
    // keeps the wider type for the cell and selection calls. An expired delegate leaves the base
    // with an empty one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    if (layout_)
        layout_->invalidateLayout();
    setNeedsLayout();
}

// --- Reuse ---------------------------------------------------------------------------------------------

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    cells_.registerFactory(reuseIdentifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                               SupplementaryFactory factory)
{
    // The kind is part of the pool key, so one reuse identifier can serve two kinds without mixing
    // their views. Dequeuing and recycling must build the key in the same way.
    supplementary_.registerFactory(kind + "/" + reuseIdentifier, std::move(factory));
}

namespace {
// Being noreturn lets the dequeue methods end with this call and no return value, so their callers
// never receive null.
[[noreturn]] void missingRegistration(const std::string& what)
{
    fatal("could not dequeue a view of kind " + what + " - must register a class for the identifier");
}
} // namespace

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const IndexPath& indexPath)
{
    (void)indexPath;
    if (auto cell = cells_.dequeueOrMake(reuseIdentifier, reuseIdentifier))
        return cell;
    missingRegistration("cell: " + reuseIdentifier);
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath)
{
    (void)indexPath;
    std::string key = kind + "/" + reuseIdentifier;
    // The plain identifier goes along with the key because recycleSupplementary rebuilds the key
    // from the view's own reuseIdentifier.
    if (auto view = supplementary_.dequeueOrMake(key, reuseIdentifier))
        return view;
    missingRegistration(key);
}

// Takes a cell off screen and offers it for reuse. The delegate is told before the cell enters the
// pool, while it still stands for the item at path. The entry in cells_.visible is left to the
// caller.
void CollectionView::recycle(const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell)
{
    cell->removeFromSuperview();
    if (auto d = collectionDelegate_.lock())
        d->didEndDisplayingCell(*this, *cell, path);
    cells_.enqueue(cell->reuseIdentifier(), cell);
}

void CollectionView::recycleSupplementary(const std::string& kind, const std::shared_ptr<CollectionReusableView>& view)
{
    view->removeFromSuperview();
    supplementary_.enqueue(kind + "/" + view->reuseIdentifier(), view);
}

// --- Data and layout --------------------------------------------------------------------------------------

int64_t CollectionView::numberOfItemsInSection(int64_t section) const
{
    // Answers from the cached counts, not from the data source, so a change in the data shows here
    // after a reload or an applied update. Sections out of range count as empty.
    return section >= 0 && section < numberOfSections() ? counts_[section] : 0;
}

// Starts over from the data source: every visible view is recycled, the selection is dropped and
// the counts are read again, with negative answers taken as 0. The counts must be in place before
// layoutVisible, since the layout may ask for them while it prepares.
void CollectionView::reloadData()
{
    for (auto& [path, cell] : cells_.visible)
        recycle(path, cell);
    cells_.visible.clear();
    supplementary_.removeVisibleUnless(
        [](const auto&) { return false; },
        [&](const auto& key, const auto& view) { recycleSupplementary(key.first, view); });
    selected_.clear();
    counts_.clear();
    if (auto ds = dataSource_.lock()) {
        int64_t sections = std::max<int64_t>(0, ds->numberOfSectionsInCollectionView(*this));
        for (int64_t s = 0; s < sections; ++s)
            counts_.push_back(std::max<int64_t>(0, ds->numberOfItemsInSection(*this, s)));
    }
    loaded_ = true;
    if (layout_)
        layout_->invalidateLayout();
    layoutVisible();
}

void CollectionView::prepareIfNeeded()
{
    if (!layout_ || layout_->isValid())
        return;
    // Marked valid before preparing, so that a layout which asks the view for attributes inside
    // prepareLayout does not start a second preparation.
    layout_->valid_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first pass after a data source is set loads the counts. reloadData ends in layoutVisible
    // itself, so nothing more is needed here.
    if (!loaded_) {
        reloadData();
        return;
    }
    layoutVisible();
}

void CollectionView::contentOffsetDidChange()
{
    if (loaded_)
        layoutVisible();
}

// Brings the views on screen in line with the layout: leftovers are recycled first, then missing
// views are requested and every frame is set again. Recycling first lets a cell that has just
// scrolled out serve an item scrolling in during the same pass.
void CollectionView::layoutVisible()
{
    // Setting the content size or calling the data source can lead back here; inLayout_ turns such
    // nested calls away while the maps are being changed.
    if (inLayout_ || !layout_)
        return;
    inLayout_ = true;
    prepareIfNeeded();
    auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
    std::map<IndexPath, Rect> cells;
    std::map<std::pair<std::string, IndexPath>, Rect> views;
    for (const auto& a : attributes) {
        if (a.isCell())
            cells[a.indexPath] = a.frame;
        else
            views[{a.elementKind, a.indexPath}] = a.frame;
    }
    if (movementSource_)
        cells.erase(*movementSource_); // the dragged cell stays with the finger

    // The dragged cell was taken out of cells above, so it needs its own exception here or it
    // would be recycled under the finger.
    cells_.removeVisibleUnless(
        [&](const IndexPath& p) { return cells.count(p) > 0 || (movementSource_ && p == *movementSource_); },
        [&](const IndexPath& p, const auto& cell) { recycle(p, cell); });
    auto ds = dataSource_.lock();
    auto d = collectionDelegate_.lock();
    for (const auto& [path, frame] : cells) {
        // The lookup creates an empty entry for a new path. It is removed again if the data source
        // gives no cell, so visible holds no null cells after the loop.
        auto& cell = cells_.visible[path];
        if (!cell) {
            cell = ds ? ds->cellForItemAtIndexPath(*this, path) : nullptr;
            if (!cell) {
                cells_.visible.erase(path);
                continue;
            }
            cells_.forget(cell->reuseIdentifier(), cell);
            // Selection lives in selected_, not in the cells, so an item that scrolls back in gets
            // its state from there, whichever reused cell it receives.
            cell->setSelected(selected_.count(path) > 0);
            if (d)
                d->willDisplayCell(*this, *cell, path);
            // Cells go in at the back while supplementary views are added at the front, which
            // keeps headers above the cells they overlap.
            insertSubview(cell, 0);
        }
        // Cells that were already visible get their frame too, since an update or a new layout may
        // have moved them.
        cell->setFrame(frame);
    }
    supplementary_.removeVisibleUnless(
        [&](const auto& key) { return views.count(key) > 0; },
        [&](const auto& key, const auto& view) { recycleSupplementary(key.first, view); });
    for (const auto& [key, frame] : views) {
        auto& view = supplementary_.visible[key];
        if (!view) {
            view = ds ? ds->viewForSupplementaryElementOfKind(*this, key.first, key.second) : nullptr;
            if (!view) {
                supplementary_.visible.erase(key);
                continue;
            }
            addSubview(view);
        }
        view->setFrame(frame);
    }
    inLayout_ = false;
}

// --- Updates -------------------------------------------------------------------------------------------------

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool)>& completion)
{
    // Batches can nest: the depth counter holds the updates back until the outermost call ends,
    // and they are then applied as one set. The completion runs before this method returns, so
    // that of an inner batch runs before its updates are applied.
    ++batchDepth_;
    if (updates)
        updates();
    if (--batchDepth_ == 0) {
        // The list is taken out before it is applied, so updates queued by callbacks during the
        // work start a fresh list.
        auto pending = std::move(pending_);
        pending_.clear();
        applyUpdates(std::move(pending));
    }
    if (completion)
        completion(true);
}

void CollectionView::queueUpdates(std::vector<Update> updates)
{
    if (batchDepth_ > 0) {
        pending_.insert(pending_.end(), updates.begin(), updates.end());
        return;
    }
    // Outside a batch the updates take effect at once, so the data source must have changed before
    // the insert, delete or move call is made.
    applyUpdates(std::move(updates));
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths)
{
    std::vector<Update> u;
    for (const auto& p : paths)
        u.push_back({Update::insertItem, p, {}});
    queueUpdates(std::move(u));
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths)
{
    std::vector<Update> u;
    for (const auto& p : paths)
        u.push_back({Update::deleteItem, p, {}});
    queueUpdates(std::move(u));
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths)
{
    std::vector<Update> u;
    for (const auto& p : paths)
        u.push_back({Update::reloadItem, p, {}});
    queueUpdates(std::move(u));
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to)
{
    queueUpdates({{Update::moveItem, from, to}});
}

void CollectionView::insertSections(const std::set<int64_t>& sections)
{
    std::vector<Update> u;
    // For section updates the row is a filler; remap and the count check read just the section.
    for (auto s : sections)
        u.push_back({Update::insertSection, {s, 0}, {}});
    queueUpdates(std::move(u));
}

void CollectionView::deleteSections(const std::set<int64_t>& sections)
{
    std::vector<Update> u;
    for (auto s : sections)
        u.push_back({Update::deleteSection, {s, 0}, {}});
    queueUpdates(std::move(u));
}

void CollectionView::reloadSections(const std::set<int64_t>& sections)
{
    std::vector<Update> u;
    for (auto s : sections)
        u.push_back({Update::reloadSection, {s, 0}, {}});
    queueUpdates(std::move(u));
}

// Deletions, reloads and move sources count in the old numbering; insertions and move
// destinations in the new one.
std::optional<IndexPath> CollectionView::remap(const IndexPath& path, const std::vector<Update>& updates) const
{
    // Finds where an old path ends up, or nothing if its item or section is deleted or reloaded.
    // The section is settled first because inserted rows are matched by the new section number. A
    // moved item takes its destination directly, with no shifting.
    int64_t deletedBefore = 0;
    std::vector<int64_t> insertedSections;
    for (const auto& u : updates) {
        if (u.kind == Update::moveItem && u.path == path)
            return u.to;
        if ((u.kind == Update::deleteSection || u.kind == Update::reloadSection) && u.path.section == path.section)
            return std::nullopt;
        if (u.kind == Update::deleteSection && u.path.section < path.section)
            ++deletedBefore;
        if (u.kind == Update::insertSection)
            insertedSections.push_back(u.path.section);
    }
    int64_t section = path.section - deletedBefore;
    // Insertions are final positions, so they must be applied in ascending order, each one
    // shifting the next comparison. Old section 3 with section 1 deleted and 0 and 2 inserted: 3 -
    // 1 = 2, then 0 <= 2 gives 3, and 2 <= 3 gives 4.
    std::sort(insertedSections.begin(), insertedSections.end());
    for (auto s : insertedSections)
        if (s <= section)
            ++section;
    int64_t removedBefore = 0;
    std::vector<int64_t> inserted;
    for (const auto& u : updates) {
        // A move counts as a removal at its source and an insertion at its destination, so the
        // neighbours on both sides shift. Source rows are compared with the old section,
        // destinations with the new one.
        bool removes = u.kind == Update::deleteItem || u.kind == Update::moveItem;
        if ((u.kind == Update::deleteItem || u.kind == Update::reloadItem) && u.path == path)
            return std::nullopt;
        if (removes && u.path.section == path.section && u.path.row < path.row)
            ++removedBefore;
        if (u.kind == Update::insertItem && u.path.section == section)
            inserted.push_back(u.path.row);
        if (u.kind == Update::moveItem && u.to.section == section)
            inserted.push_back(u.to.row);
    }
    int64_t row = path.row - removedBefore;
    // Rows follow the same scheme: old row 4 with row 1 deleted and rows 0 and 4 inserted becomes
    // 3, then 4, then 5.
    std::sort(inserted.begin(), inserted.end());
    for (auto r : inserted)
        if (r <= row)
            ++row;
    return IndexPath{section, row};
}

void CollectionView::applyUpdates(std::vector<Update> updates)
{
    // An empty list, such as a batch that queued nothing, also means a full reload, which clears
    // the selection.
    if (!loaded_ || updates.empty()) {
        reloadData();
        return;
    }
    std::vector<int64_t> old = counts_;
    std::vector<int64_t> fresh;
    if (auto ds = dataSource_.lock()) {
        int64_t sections = std::max<int64_t>(0, ds->numberOfSectionsInCollectionView(*this));
        for (int64_t s = 0; s < sections; ++s)
            fresh.push_back(std::max<int64_t>(0, ds->numberOfItemsInSection(*this, s)));
    }
    // Every item of a surviving section must land inside the new counts, and the totals must add up.
    int64_t expectedTotal = 0, freshTotal = 0;
    // Row -1 matches no item and is never shifted, so this asks remap just whether the section
    // survives. A deleted or reloaded section adds nothing here.
    for (size_t s = 0; s < old.size(); ++s) {
        auto mapped = remap({static_cast<int64_t>(s), -1}, updates);
        if (mapped)
            expectedTotal += old[s];
    }
    // Example: old counts 3 and 2, one item deleted from section 0 and a section of 4 inserted at
    // 1. That gives 5 - 1 + 4 = 8, which matches new counts of 2, 4 and 2. Moves and item reloads
    // leave the total alone.
    for (const auto& u : updates) {
        if (u.kind == Update::insertItem)
            ++expectedTotal;
        if (u.kind == Update::deleteItem)
            --expectedTotal;
        if (u.kind == Update::insertSection && u.path.section < static_cast<int64_t>(fresh.size()))
            expectedTotal += fresh[u.path.section];
    }
    for (auto c : fresh)
        freshTotal += c;
    // Sections reloaded count again with their new numbers.
    for (const auto& u : updates)
        if (u.kind == Update::reloadSection && u.path.section < static_cast<int64_t>(fresh.size()))
            expectedTotal += fresh[u.path.section];
    // A mismatch is not fatal: it is logged and the view falls back to the data source's state, at
    // the price of the selection.
    if (expectedTotal != freshTotal) {
        log::error("Invalid collection update: the data source's counts do not match the updates; reloading");
        reloadData();
        return;
    }
    // Surviving cells keep their view under the new path. Reloaded items have no mapping, so their
    // cells are recycled and layoutVisible asks the data source for new ones. The bounds check
    // covers paths that fall outside the new counts.
    cells_.moveVisible(
        [&](const IndexPath& path) -> std::optional<IndexPath> {
            auto next = remap(path, updates);
            if (next && next->section < static_cast<int64_t>(fresh.size()) && next->row < fresh[next->section])
                return next;
            return std::nullopt;
        },
        [this](const IndexPath& path, const auto& cell) { recycle(path, cell); });
    movePlaces(selected_, [&](const IndexPath& path) { return remap(path, updates); });
    // The new counts replace the old ones before the layout is invalidated, so that it prepares
    // with the new numbering.
    counts_ = std::move(fresh);
    layout_->invalidateLayout();
    layoutVisible();
}

// --- Geometry and selection -------------------------------------------------------------------------------

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    if (!layout_)
        return std::nullopt;
    // The layout is asked about a 1 by 1 square around the point, which may also touch
    // neighbouring items; the contains test then picks the item that really holds the point.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point.x - 0.5, point.y - 0.5, 1, 1}))
        if (a.isCell() && a.frame.contains(point))
            return a.indexPath;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& p)
{
    if (!layout_)
        return std::nullopt;
    // Callers may ask before the next layout pass, for example to scroll right after a change, so
    // the layout is brought up to date first.
    prepareIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(p);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated)
{
    auto a = layoutAttributesForItemAtIndexPath(indexPath);
    if (!a)
        return;
    Rect f = a->frame;
    Point o = contentOffset();
    Size b = bounds().size;
    EdgeInsets in = contentInset();
    // Each case sets one axis and leaves the other as it is. For bottom, an item at y 500 with
    // height 50 in a view 300 high with a bottom inset of 20 gives 500 + 50 - 300 + 20 = 270, so
    // the item ends right above the inset.
    switch (position) {
    case CollectionViewScrollPosition::top: o.y = f.y() - in.top; break;
    case CollectionViewScrollPosition::centeredVertically: o.y = f.y() + f.height() / 2 - b.height / 2; break;
    case CollectionViewScrollPosition::bottom: o.y = f.y() + f.height() - b.height + in.bottom; break;
    case CollectionViewScrollPosition::left: o.x = f.x() - in.left; break;
    case CollectionViewScrollPosition::centeredHorizontally: o.x = f.x() + f.width() / 2 - b.width / 2; break;
    case CollectionViewScrollPosition::right: o.x = f.x() + f.width() - b.width + in.right; break;
    // Scrolls vertically by the least amount that brings the item between the insets, and not at
    // all if it is already there.
    case CollectionViewScrollPosition::none:
        if (f.y() < o.y + in.top)
            o.y = f.y() - in.top;
        else if (f.y() + f.height() > o.y + b.height - in.bottom)
            o.y = f.y() + f.height() - b.height + in.bottom;
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Items near either end cannot always reach the requested position; the clamp stops at the
    // scroll limits instead of leaving a gap.
    o = {std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
    setContentOffset(o, animated);
}

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                           CollectionViewScrollPosition position)
{
    // Selection from code calls no selection methods of the delegate. Without a path the whole
    // selection is cleared, even when multiple selection is allowed.
    if (!allowsMultipleSelection_ || !indexPath) {
        for (const auto& p : selected_)
            if (auto c = cellForItemAtIndexPath(p))
                c->setSelected(false);
        selected_.clear();
    }
    if (!indexPath)
        return;
    selected_.insert(*indexPath);
    if (auto c = cellForItemAtIndexPath(*indexPath))
        c->setSelected(true);
    // Here none means no scrolling at all, unlike in scrollToItemAtIndexPath, where it scrolls the
    // item into view.
    if (position != CollectionViewScrollPosition::none)
        scrollToItemAtIndexPath(*indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated)
{
    (void)animated;
    selected_.erase(indexPath);
    if (auto c = cellForItemAtIndexPath(indexPath))
        c->setSelected(false);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event*)
{
    touchItem_.reset();
    // Several touches, a touch that lands while the content is still gliding, or one during a drag
    // session never start a selection.
    if (touches.size() != 1 || isDecelerating() || movementSource_)
        return;
    touchStart_ = touches.front()->locationInView(this);
    touchItem_ = indexPathForItemAtPoint(touchStart_);
}

void CollectionView::touchesMoved(const TouchSet& touches, const Event*)
{
    if (!touchItem_ || touches.empty())
        return;
    Point at = touches.front()->locationInView(this);
    // More than 10 points from the start, in a straight line, the touch no longer counts as a tap,
    // even if it comes back.
    if (std::hypot(at.x - touchStart_.x, at.y - touchStart_.y) > 10)
        touchItem_.reset();
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event*)
{
    // The item is copied and cleared first, so each way out below leaves no tap pending.
    auto item = touchItem_;
    touchItem_.reset();
    if (!item || isDragging() || movementSource_)
        return;
    // A recognizer of a view inside the item that has not failed takes the tap for itself.
    for (const auto& touch : touches)
        for (const auto& recognizer : touch->gestureRecognizers()) {
            auto owner = recognizer->view();
            if (owner && owner.get() != this && owner->isDescendantOfView(this) &&
                recognizer->state() != GestureRecognizer::State::failed)
                return;
        }
    userSelectItemAtIndexPath(*item);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event*)
{
    touchItem_.reset();
}

void CollectionView::userSelectItemAtIndexPath(const IndexPath& indexPath)
{
    // The data may have changed between touch down and touch up, so the path is checked against
    // the current counts.
    if (!allowsSelection_ || indexPath.row < 0 || indexPath.row >= numberOfItemsInSection(indexPath.section))
        return;
    auto d = collectionDelegate_.lock();
    // With multiple selection a tap on a selected item toggles it off. With single selection it
    // stays selected and the delegate hears didSelect again.
    if (selected_.count(indexPath) && allowsMultipleSelection_) {
        deselectItemAtIndexPath(indexPath, false);
        if (d)
            d->didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    // Asked before the previous item is deselected, so a refusal leaves the selection as it was.
    if (d && !d->shouldSelectItemAtIndexPath(*this, indexPath))
        return;
    if (!allowsMultipleSelection_) {
        // The loop runs over a copy because deselectItemAtIndexPath erases from selected_.
        auto previous = selected_;
        for (const auto& p : previous) {
            if (p == indexPath)
                continue;
            deselectItemAtIndexPath(p, false);
            if (d)
                d->didDeselectItemAtIndexPath(*this, p);
        }
    }
    selected_.insert(indexPath);
    if (auto c = cellForItemAtIndexPath(indexPath))
        c->setSelected(true);
    if (d)
        d->didSelectItemAtIndexPath(*this, indexPath);
}

// --- Drag to reorder --------------------------------------------------------------------------------------------

bool CollectionView::beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath)
{
    auto ds = dataSource_.lock();
    if (movementSource_ || !ds || indexPath.row >= numberOfItemsInSection(indexPath.section) ||
        !ds->canMoveItemAtIndexPath(*this, indexPath))
        return false;
    movementSource_ = indexPath;
    movementTarget_ = indexPath;
    // An item off screen may have no cell; the session still runs and tracks its target without
    // one.
    movingCell_ = cellForItemAtIndexPath(indexPath);
    if (movingCell_)
        bringSubviewToFront(movingCell_);
    return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(Point position)
{
    if (!movementSource_ || !layout_)
        return;
    if (movingCell_)
        movingCell_->setCenter(position);
    IndexPath target = layout_->targetIndexPathForInteractivelyMovingItem(*movementTarget_, position);
    // A target past the current counts is ignored, so movementTarget_ keeps the last place that
    // was accepted.
    if (target.section < numberOfSections() && target.row < numberOfItemsInSection(target.section))
        movementTarget_ = target;
}

void CollectionView::endInteractiveMovement()
{
    if (!movementSource_)
        return;
    // The session is cleared before the layout runs, because layoutVisible leaves the cell at
    // movementSource_ unplaced. The paths are copied out first, as they are still needed.
    IndexPath from = *movementSource_, to = *movementTarget_;
    movementSource_.reset();
    movementTarget_.reset();
    movingCell_.reset();
    if (from != to) {
        // The data source reorders its content first, since applyUpdates reads the counts again
        // and requests any missing cells by their new paths.
        if (auto ds = dataSource_.lock())
            ds->moveItemAtIndexPath(*this, from, to);
        applyUpdates({{Update::moveItem, from, to}});
        return;
    }
    // Dropped on its own place, the item changes no data; a new layout pass carries the cell from
    // the finger back to its slot.
    layout_->invalidateLayout();
    layoutVisible();
}

void CollectionView::cancelInteractiveMovement()
{
    if (!movementSource_)
        return;
    // The data source is not told, as its order never changed during the drag. With the source
    // cleared, the layout pass puts the cell back in its slot.
    movementSource_.reset();
    movementTarget_.reset();
    movingCell_.reset();
    layout_->invalidateLayout();
    layoutVisible();
}

} // namespace kit

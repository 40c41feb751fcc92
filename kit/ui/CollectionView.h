/*
 * Declares a scrolling view whose items are placed by a separate layout object, with one interface
 * that supplies its content and another that answers questions and hears events. The data source
 * gives counts and views; the delegate, itself a scroll view delegate, can veto a selection and
 * override the flow layout's metrics. While it prepares, the flow layout reads the section and
 * item counts, the bounds and the delegate back from the view, so the counts must be in place
 * first. Cells and supplementary views sit in two separate reuse stores, and changes to the data
 * are described as lists of updates.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusableCells.h"
#include "kit/ui/ScrollView.h"

namespace kit {

// Needed this early because both interfaces below take the view by reference before it is defined.
class CollectionView;

// A single value names a place along one axis; the values are not flags, so a vertical and a
// horizontal position cannot be combined.
enum class CollectionViewScrollPosition { none, top, centeredVertically, bottom, left, centeredHorizontally, right };

// The two pure virtuals are the minimum to implement; the defaults of the others mean one section,
// no supplementary views and no reordering. Each call passes the view, so one object can serve
// several.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSectionsInCollectionView(CollectionView& c)
    {
        (void)c;
        return 1;
    }
    virtual int64_t numberOfItemsInSection(CollectionView& c, int64_t section) = 0;
    // Usually answered with a dequeued cell. The base prepareForReuse clears just the selected and
    // highlighted flags, so the implementation must set all the content again or the cell still
    // shows that of its earlier place.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& p) = 0;
    // Matters once the layout yields supplementary attributes. The flow layout does so for a
    // header or footer with a positive extent along the scrolling axis, and gives it item 0 of its
    // section as index path.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& c,
                                                                                      const std::string& kind,
                                                                                      const IndexPath& p)
    {
        (void)c;
        (void)kind;
        (void)p;
        return nullptr;
    }
    // Reordering is opt-in: without an override no item is declared movable.
    virtual bool canMoveItemAtIndexPath(CollectionView& c, const IndexPath& p)
    {
        (void)c;
        (void)p;
        return false;
    }
    // After a drag-to-reorder: the data source moves its item.
    virtual void moveItemAtIndexPath(CollectionView& c, const IndexPath& source, const IndexPath& destination)
    {
        (void)c;
        (void)source;
        (void)destination;
    }
};

// The delegate, with the flow layout's questions (nullopt: the layout's own value).
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // Selection is allowed unless an override refuses it, the opposite default to
    // canMoveItemAtIndexPath.
    virtual bool shouldSelectItemAtIndexPath(CollectionView& c, const IndexPath& p)
    {
        (void)c;
        (void)p;
        return true;
    }
    virtual void didSelectItemAtIndexPath(CollectionView& c, const IndexPath& p)
    {
        (void)c;
        (void)p;
    }
    virtual void didDeselectItemAtIndexPath(CollectionView& c, const IndexPath& p)
    {
        (void)c;
        (void)p;
    }
    virtual void willDisplayCell(CollectionView& c, CollectionViewCell& cell, const IndexPath& p)
    {
        (void)c;
        (void)cell;
        (void)p;
    }
    virtual void didEndDisplayingCell(CollectionView& c, CollectionViewCell& cell, const IndexPath& p)
    {
        (void)c;
        (void)cell;
        (void)p;
    }
    // The flow layout asks this for each item every time it prepares, on screen or not, so it
    // should be cheap. Items of one line may differ in size.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView& c, const IndexPath& p)
    {
        (void)c;
        (void)p;
        return std::nullopt;
    }
    // When scrolling vertically, top and bottom lengthen the section while left and right narrow
    // its lines; horizontally the pairs swap roles. Headers and footers ignore the insets.
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView& c, int64_t section)
    {
        (void)c;
        (void)section;
        return std::nullopt;
    }
    // Added between two lines, not before the first or after the last.
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& c, int64_t section)
    {
        (void)c;
        (void)section;
        return std::nullopt;
    }
    // Decides how many items fit on a line; the gap drawn can be larger. With 350 of room, items
    // 100 wide and a minimum of 10, three fit and the gap becomes (350 - 300) / 2 = 25.
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& c, int64_t section)
    {
        (void)c;
        (void)section;
        return std::nullopt;
    }
    // The flow layout uses just the extent along the scrolling axis, since the header spans the
    // full cross extent. Zero there means no header.
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView& c, int64_t section)
    {
        (void)c;
        (void)section;
        return std::nullopt;
    }
    // Read like the header's size; the footer goes after the section's trailing inset.
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView& c, int64_t section)
    {
        (void)c;
        (void)section;
        return std::nullopt;
    }
};

// Items placed by a layout object, with cells and supplementary views reused by identifier. Only
// what is on screen has views.
class CollectionView : public ScrollView {
public:
    // The layout refers back to its view through a weak_ptr, which needs a shared_ptr that already
    // owns the view. The constructor is therefore protected and callers come through here.
    static std::shared_ptr<CollectionView> create(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    // A layout has room for one back pointer, so a layout object can serve one collection view at
    // a time.
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    std::weak_ptr<CollectionViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    // Lock the result for each use, as it may have expired; the flow layout then falls back to its
    // own properties.
    std::weak_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_; }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool value) { allowsSelection_ = value; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    // Sets the flag and nothing else: paths already in selected_ stay there, even if there are
    // several.
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>(const std::string& id)>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // The kind is part of the key, so one identifier can be registered for headers and again for
    // footers without a clash.
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   SupplementaryFactory factory);
    // A pooled view or a new one from the registered factory; an unregistered identifier aborts.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                               const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                   const std::string& reuseIdentifier,
                                                                                   const IndexPath& indexPath);

    // --- Data ------------------------------------------------------------------------------------------
    void reloadData();
    // Answers from the cached counts, not from the data source, so a change there is not seen
    // until counts_ is refilled.
    int64_t numberOfSections() const { return static_cast<int64_t>(counts_.size()); }
    // The flow layout casts this to size_t to size its vectors, so it must not be negative.
    int64_t numberOfItemsInSection(int64_t section) const;
    // The updates made inside `updates` are applied together, then `completion` runs.
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion);
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::set<int64_t>& sections);
    void deleteSections(const std::set<int64_t>& sections);
    void reloadSections(const std::set<int64_t>& sections);

    // --- Geometry, selection and scrolling ------------------------------------------------------------
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const { return cells_.placeOf(cell); }
    // Looks up a cell already held in cells_; the data source's method of the same name is the one
    // that supplies cells.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const
    {
        return cells_.visibleAt(indexPath);
    }
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const { return cells_.visibleViews(); }
    std::vector<IndexPath> indexPathsForVisibleItems() const { return cells_.visiblePlaces(); }
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);
    // A copy in ascending index path order, not in the order of selection.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                               CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    // A tap on an item, as the touch handling delivers it.
    void userSelectItemAtIndexPath(const IndexPath& indexPath);

    // --- Drag to reorder ---------------------------------------------------------------------------------
    bool beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath);
    // `position` in the collection view's own (content) coordinates.
    void updateInteractiveMovementTargetPosition(Point position);
    void endInteractiveMovement();
    void cancelInteractiveMovement();
    // The place the dragged item takes now, while a movement runs.
    std::optional<IndexPath> interactiveMovementTarget() const { return movementTarget_; }

protected:
    friend class Creation;
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);

    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    // A touch that goes down and up on one item without scrolling selects it, as a table's row.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    // One change to the data. Of the public edit methods, moveItemAtIndexPath alone takes two
    // places, which is what `to` is for.
    struct Update {
        enum Kind { insertItem, deleteItem, reloadItem, moveItem, insertSection, deleteSection, reloadSection } kind;
        IndexPath path;
        IndexPath to;
    };
    // The layout's prepareLayout does not mark itself valid, and the flag is private to the
    // layout, so setting it is up to this class, its friend.
    void prepareIfNeeded();
    void layoutVisible();
    void recycle(const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell);
    void recycleSupplementary(const std::string& kind, const std::shared_ptr<CollectionReusableView>& view);
    void queueUpdates(std::vector<Update> updates);
    void applyUpdates(std::vector<Update> updates);
    std::optional<IndexPath> remap(const IndexPath& path, const std::vector<Update>& updates) const;

    // Owned here, while the layout points back weakly, so the two form no ownership cycle.
    std::shared_ptr<CollectionViewLayout> layout_;
    // Weak, as is the delegate, so an object that owns this view can also be its data source
    // without a cycle. Someone else must keep both alive.
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool loaded_ = false;
    bool inLayout_ = false;
    // One entry per section, indexed by section number. The flow layout's stored attributes mirror
    // these counts, so the layout must be invalidated when they change.
    std::vector<int64_t> counts_;
    ReusableCells<CollectionViewCell> cells_;
    // Supplementary views by kind and index path; pooled and made under "kind/identifier".
    ReusableCells<CollectionReusableView, std::pair<std::string, IndexPath>> supplementary_;
    // These are places, not item identities: with item 3 selected, inserting an item at 1 moves it
    // to 4, so stored paths have to be remapped when items shift.
    std::set<IndexPath> selected_;
    // A count instead of a flag, which lets nested batches be told from the outermost one.
    int batchDepth_ = 0;
    std::vector<Update> pending_;
    // Kept apart from the target because the data source's move hook needs both the starting place
    // and the final one.
    std::optional<IndexPath> movementSource_;
    std::optional<IndexPath> movementTarget_;
    // Shared ownership keeps the dragged cell alive for as long as it is held here.
    std::shared_ptr<CollectionViewCell> movingCell_;
    std::optional<IndexPath> touchItem_;
    Point touchStart_;
};

} // namespace kit

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusableCells.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

namespace kit {

class Button;

class TableView;

enum class TableViewStyle { plain, grouped };
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };
enum class TableViewScrollPosition { none, top, middle, bottom };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSectionsInTableView(TableView& tableView)
    {
        (void)tableView;
        return 1;
    }
    virtual int64_t numberOfRowsInSection(TableView& tableView, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int64_t section)
    {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, int64_t section)
    {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    // Whether a row may be deleted (a swipe to the left offers "删除"): only where the data source
    // says so, as a data source that deletes rows does; a sideways swipe on any other row moves
    // what lies around the table (a paged strip of lists).
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
        return false;
    }
    // The user confirmed a delete (swipe or editing control): the data source removes the row from
    // its model and calls deleteRowsAtIndexPaths.
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)style;
        (void)indexPath;
    }
};

// Heights answered as nullopt fall back to the table's own (rowHeight, sectionHeaderHeight ...).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
        return std::nullopt;
    }
    virtual std::optional<double> estimatedHeightForRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& t, int64_t section)
    {
        (void)t;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView& t, int64_t section)
    {
        (void)t;
        (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& t, int64_t section)
    {
        (void)t;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& t, int64_t section)
    {
        (void)t;
        (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(TableView& t, TableViewCell& cell, const IndexPath& p)
    {
        (void)t;
        (void)cell;
        (void)p;
    }
    virtual void didEndDisplayingCell(TableView& t, TableViewCell& cell, const IndexPath& p)
    {
        (void)t;
        (void)cell;
        (void)p;
    }
    // Answers the row to select instead, or nullopt to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        return p;
    }
    virtual void didSelectRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
    }
    virtual void didDeselectRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
    }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
        return TableViewCellEditingStyle::deleteStyle;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& t, const IndexPath& p)
    {
        (void)t;
        (void)p;
        return "Delete";
    }
};

// Rows in sections, laid out top to bottom: the table header view, then per section its header,
// rows and footer, then the table footer view. Only the rows on screen have cells; cells leaving
// the screen go to a pool per reuse identifier and come back through dequeueReusableCell. In the
// plain style a section's header sticks to the top while its rows scroll under it.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> create(const Rect& frame, TableViewStyle style = TableViewStyle::plain);
    ~TableView() override;

    static constexpr double automaticDimension = -1;

    TableViewStyle style() const { return style_; }
    std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::weak_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_; }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color) { separatorColor_ = color; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool value) { allowsSelection_ = value; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }

    // --- Cells -----------------------------------------------------------------------------------------
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    // A pooled cell (after prepareForReuse), else null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    // A pooled cell or a new one from the registered factory; an unregistered identifier aborts.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                     const IndexPath& indexPath);
    // A pooled cell of class T, else a new T made with kit::create<T>(args..., reuseIdentifier): for a
    // data source that makes its cells itself instead of registering a factory. A pooled cell of
    // another class under the same identifier is dropped.
    template <class T, class... Args>
    std::shared_ptr<T> dequeueOrMake(const std::string& reuseIdentifier, Args&&... args)
    {
        if (auto cell = std::dynamic_pointer_cast<T>(dequeueReusableCellWithIdentifier(reuseIdentifier)))
            return cell;
        return kit::create<T>(std::forward<Args>(args)..., reuseIdentifier);
    }
    size_t reusePoolSize() const;

    // --- Data --------------------------------------------------------------------------------------------
    void reloadData();
    int64_t numberOfSections() const { return static_cast<int64_t>(sections_.size()); }
    int64_t numberOfRowsInSection(int64_t section) const;
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);

    // --- Geometry and visibility --------------------------------------------------------------------------
    Rect rectForSection(int64_t section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(int64_t section) const;
    Rect rectForFooterInSection(int64_t section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const { return cells_.placeOf(cell); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const
    {
        return cells_.visibleAt(indexPath);
    }
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const { return cells_.visibleViews(); }
    std::vector<IndexPath> indexPathsForVisibleRows() const { return cells_.visiblePlaces(); }
    std::shared_ptr<View> headerViewForSection(int64_t section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- Selection and editing --------------------------------------------------------------------------
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // A tap on a row, as the touch handling delivers it: asks the delegate and selects.
    void userSelectRowAtIndexPath(const IndexPath& indexPath);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // Swipe-to-delete: a leftward swipe on a row that can be edited (or this call) shows the delete
    // button "删除" at the row's right end, the row slid left by its width; a tap on the button
    // commits the delete through the data source, a tap elsewhere or a scroll hides it.
    static constexpr double kDeleteButtonWidth = 74;
    static constexpr double kSwipeDistance = 30;
    bool swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return deleteConfirmation_; }
    void confirmDelete();
    void hideDeleteConfirmation();
    // The delete button while a row shows it, else null.
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteConfirmation_ ? deleteButton_ : nullptr; }

    // A tap on a row (a touch that ends where it began, the table not dragged) selects it.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void handlePan(PanGestureRecognizer& pan) override;
    // Also a leftward swipe on an editable row, though the table does not scroll sideways.
    bool panMayBegin(Point start, Point delta) override;

protected:
    friend class Creation;
    TableView(const Rect& frame, TableViewStyle style);

    void layoutSubviews() override;
    void contentOffsetDidChange() override;

private:
    std::optional<IndexPath> swipedRow(Point start, Point translation);
    struct Section {
        double headerHeight = 0, footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<bool> measured;
        double top = 0;              // y of the header
        std::vector<double> rowTops; // y of each row
        double height() const;
    };
    struct Update {
        enum Kind { insertRow, deleteRow, reloadRow, insertSection, deleteSection, reloadSection } kind;
        IndexPath path;
    };

    // Stores a value that the rows' layout depends on; the rows are measured again at the next
    // layout.
    template <class T> void changeLayoutInput(T& field, T value)
    {
        field = std::move(value);
        loaded_ = false;
        setNeedsLayout();
    }
    // Puts `view` in the place of the header or footer view `slot`.
    void replaceEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    void rebuildSections();
    void measureSection(int64_t index, Section& s);
    // The sections as the data source has them after `updates`. Rows that only moved keep the
    // heights they had (a row is measured when it is inserted or reloaded, and at reloadData), so
    // that a row added to a long table does not measure every row again; updates of whole sections
    // measure everything.
    std::vector<Section> sectionsAfter(const std::vector<Update>& updates);
    double heightForRow(const IndexPath& path, bool estimatedAllowed, bool* measured);
    double measureCell(const IndexPath& path);
    void relayoutPositions();
    void layoutVisibleRows();
    void layoutSupplementaries();
    void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell);
    // Applies the updates now, or at the end of the open beginUpdates block.
    void queueUpdates(Update::Kind kind, const std::vector<IndexPath>& paths);
    void applyUpdates(std::vector<Update> updates);
    std::optional<IndexPath> remap(const IndexPath& path, const std::vector<Update>& updates) const;
    double defaultHeaderHeight(int64_t section, bool header);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = automaticDimension;
    double sectionFooterHeight_ = automaticDimension;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    Color separatorColor_{0.78, 0.78, 0.8, 1};
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool editing_ = false;
    std::optional<IndexPath> deleteConfirmation_;
    std::shared_ptr<Button> deleteButton_;
    // The row a touch went down on (until it moves away or the table drags), and a swipe's row.
    std::optional<IndexPath> touchRow_;
    Point touchStart_;
    std::optional<IndexPath> swipeRow_;

    bool loaded_ = false;
    std::vector<Section> sections_;
    ReusableCells<TableViewCell> cells_;
    std::map<int64_t, std::shared_ptr<View>> headers_;
    std::map<int64_t, std::shared_ptr<View>> footers_;
    std::set<IndexPath> selected_;
    int updateDepth_ = 0;
    std::vector<Update> pending_;
    bool inLayout_ = false;
};

} // namespace kit

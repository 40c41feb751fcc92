#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/users/ATUsersStatusModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/SearchDisplayController.h"
#include "ui/XQTableViewController.h"

namespace kit {
class SearchBar;
class SectionIndexView;
} // namespace kit
class XQAtSearchDelegateImpl;
class XQDoneButton;
class XQSearchDisplayController;

// One listed, recent or picked user. Entries of one user are recognised by equal user ids.
using XQAtEntry = std::shared_ptr<ATUsersStatusModel>;

// What the mention picker tells the screen that opened it.
class XQAtViewControllerDelegate {
public:
    virtual ~XQAtViewControllerDelegate() = default;
    // The member finished with this selection (in pick order).
    virtual void didSelectedAtList(const std::vector<XQAtEntry>& selection) = 0;
    // The member left select-one mode with the back button without picking.
    virtual void selectOneAndReturnForBackButtonTaped() = 0;
};

// The mention picker: the followed users under the initials of the pinyin of their names ("#" last
// for the others), the recent picks (at most 6, kept across launches) above them, a section index and
// a search bar. At most five users are picked; whenever a user's mark changes, every row of that
// user shows it. The selection is `selectedArray`, which the callers read and change.
class XQAtViewController final : public XQTableViewController,
                                 public kit::AlertViewDelegate,
                                 public kit::SearchBarDelegate,
                                 public kit::SearchDisplayDelegate {
public:
    static constexpr size_t kMaxSelected = 5;
    static constexpr size_t kMaxLately = 6;
    static constexpr double kHeaderHeight = 37.5;

    static std::shared_ptr<XQAtViewController> init();

    std::weak_ptr<XQAtViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQAtViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::vector<XQAtEntry>& selectedArray() { return selectedArray_; }
    void setSelectedArray(std::vector<XQAtEntry> selection) { selectedArray_ = std::move(selection); }
    bool selectOneAndReturn() const { return selectOneAndReturn_; }
    void setSelectOneAndReturn(bool value) { selectOneAndReturn_ = value; }

    // Marks of every entry of the user, in the letter sections (last to first) and the recent picks.
    void updateSelected(int32_t userId) { updateSelected(userId, false); }
    void updateSelected(int32_t userId, bool isSelected);
    // Clears every mark and empties the selection (after a sent comment).
    void clearAllSelected();
    // A user tapped in the search results.
    void addSearchResult(const XQAtEntry& entry);
    void reloadSearchTableView();

    const std::vector<XQAtEntry>& latelyArray() const { return latelyArray_; }
    const std::vector<std::string>& indexArray() const { return indexArray_; }
    const std::vector<std::vector<XQAtEntry>>& userSortedArray() const { return userSortedArray_; }
    // The letter-section entry at a table index path (section >= 1), or none.
    XQAtEntry getUserInfo(const kit::IndexPath& indexPath) const;
    const std::shared_ptr<XQDoneButton>& doneButton();
    std::shared_ptr<kit::SearchBar> searchBar();
    std::shared_ptr<XQSearchDisplayController> searchDisplayController();
    std::shared_ptr<XQAtSearchDelegateImpl> atSerchDelegateImpl();
    const std::shared_ptr<kit::SectionIndexView>& sectionIndexView() const { return sectionIndexView_; }
    // The "保存本次操作？" alert while it shows.
    const std::shared_ptr<kit::AlertView>& alert() const { return alert_; }

    void finishButtonTaped();
    void tapBackButton() override;
    void customSearchBar(kit::SearchBar& bar);
    // Taps index title `index`: scrolls to its letter's section.
    void sectionIndexTaped(int64_t index);

    // --- List ---------------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // --- Alert, search bar, search display ------------------------------------------------------------
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void textDidChange(kit::SearchBar& bar, const std::string& searchText) override;
    void searchBarTextDidBeginEditing(kit::SearchBar& bar) override;
    void searchBarCancelButtonClicked(kit::SearchBar& bar) override;
    void willShowSearchResultsTableView(kit::SearchDisplayController& controller, kit::TableView& tableView) override;

protected:
    friend class kit::Creation;
    XQAtViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void placeSectionIndex();
    void sortUsers(const std::vector<XQAtEntry>& users);
    void latelyUpdate(const XQAtEntry& entry);
    bool latelyContain(const XQAtEntry& entry) const;
    void batchUpdateStatus(const std::vector<XQAtEntry>& users, bool status);
    bool selectionContains(int32_t userId) const;
    void refreshDoneAndTable();
    void popScreen();
    std::vector<XQAtEntry> loadedUsers() const;

    std::weak_ptr<XQAtViewControllerDelegate> delegate_;
    std::vector<XQAtEntry> selectedArray_;
    bool selectOneAndReturn_ = false;
    std::vector<XQAtEntry> latelyArray_;
    std::vector<std::string> indexArray_;
    std::vector<std::vector<XQAtEntry>> userSortedArray_;
    size_t currentSelectedCount_ = 0;
    std::vector<XQAtEntry> lastSelectedArray_;
    bool translucent_ = true;
    std::shared_ptr<XQDoneButton> doneButton_;
    std::shared_ptr<kit::SearchBar> searchBar_;
    std::shared_ptr<XQSearchDisplayController> searchDisplayController_;
    std::shared_ptr<XQAtSearchDelegateImpl> atSerchDelegateImpl_;
    std::shared_ptr<kit::SectionIndexView> sectionIndexView_;
    std::shared_ptr<kit::AlertView> alert_;
};

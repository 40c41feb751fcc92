/*
 * Lets the user pick people to mention from a list of followed users, grouped by initial, with
 * recent mentions in section 0. A fetched page or the saved record goes through sortUsers, which
 * rebuilds the sections, the index titles and the search data together. The pick state lives in
 * two places, the isSelected marks on entries and selectedArray_, and the tap handlers change
 * both. One user may exist as several objects, so matching is by user id. viewWillAppear takes a
 * snapshot that tapBackButton compares with and clickedButtonAtIndex can restore.
 */
#include "Tools/Compose/XQAtViewController.h"

#include <algorithm>

#include "Tools/Compose/XQAtSearchDelegateImpl.h"
#include "Tools/Compose/XQSearchDisplayController.h"
#include "ui/XQDoneButton.h"
#include "View/Publish/XQAtTableViewCell.h"
#include "api/users/ATUsersFollowFacade.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SectionIndexView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace {

constexpr const char* kAtLatelyKey = "latelyArray";
constexpr double kAtIndexWidth = 20;

void recordAtAction(const char* action)
{
    XQAnalytics::recordEvent("atFuction", kit::Json{{"version_1", action}});
}

std::vector<XQAtEntry> entriesOf(const std::vector<kit::Object>& objects)
{
    std::vector<XQAtEntry> entries;
    for (const auto& object : objects)
        if (auto entry = object.as<ATUsersStatusModel>())
            entries.push_back(entry);
    return entries;
}

std::vector<kit::Object> objectsOf(const std::vector<XQAtEntry>& entries)
{
    return std::vector<kit::Object>(entries.begin(), entries.end());
}

// Keeps the pick order, so two lists with the same users in another order compare as different:
// {1, 2} is not {2, 1}.
std::vector<int32_t> idsOf(const std::vector<XQAtEntry>& entries)
{
    std::vector<int32_t> ids;
    for (const auto& entry : entries)
        ids.push_back(entry->userInfo.userId);
    return ids;
}

// The first character (one code point) of the pinyin of a name, upper-cased.
std::string atInitialOf(const std::string& name)
{
    // Without a pinyin form the name itself is used. An empty result is filed under the # section,
    // as # is no letter.
    std::string pinyin = KQUtil::chineseStringTransformPinyin(name).value_or(name);
    if (pinyin.empty())
        return "#";
    size_t length = 1;
    // In UTF-8 the first byte tells how long the character is: 0x41 stands alone, while 0xE4
    // starts three bytes. Cutting after one byte would split such a character. The min below
    // covers a string that ends early.
    auto lead = static_cast<unsigned char>(pinyin[0]);
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return pinyin.substr(0, std::min(length, pinyin.size()));
}

bool isLatinLetter(const std::string& initial)
{
    // A multi-byte character fails the size test and digits fail isalpha, so both end up under #.
    // The cast is needed because isalpha is undefined for most negative values.
    return initial.size() == 1 && std::isalpha(static_cast<unsigned char>(initial[0]));
}

} // namespace

std::shared_ptr<XQAtViewController> XQAtViewController::init()
{
    return kit::create<XQAtViewController>();
}

// --- Loading --------------------------------------------------------------------------------------------

void XQAtViewController::viewDidLoad()
{
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-10), kit::BarButtonItem::makeWithCustomView(doneButton())});
    auto record = dataSource();
    // The saved users are sorted in first, so the table can have rows before the first page
    // arrives.
    sortUsers(entriesOf(record->modelArray()));
    registerPageationMethodClass<ATUsersFollowFacade, ATUsersFollowResult>(kit::Json{{"limit", 1000}});
    requestFirstPage();
    tableView()->setTableHeaderView(searchBar());
    // Called for its side effect: it creates the search controller and connects the search bar to
    // this screen.
    searchDisplayController();
    auto lately = record->modelDict().find(kAtLatelyKey);
    if (lately != record->modelDict().end() && lately->second.list())
        latelyArray_ = entriesOf(*lately->second.list());
    // Marks may have been saved with the record, and left alone they would show users as picked
    // from an earlier visit.
    for (const auto& entry : latelyArray_)
        entry->isSelected = 0;
    for (const auto& entry : entriesOf(record->modelArray()))
        entry->isSelected = 0;
    sectionIndexView_ = kit::SectionIndexView::create({});
    sectionIndexView_->setIndexColor(kit::Color::fromRGB255(6, 141, 141));
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    sectionIndexView_->onSelect = [weak](int64_t index) {
        if (auto self = std::static_pointer_cast<XQAtViewController>(weak.lock()))
            self->sectionIndexTaped(index);
    };
    // sortUsers has already run above, when there was no index view to receive the titles, so they
    // are set here once.
    sectionIndexView_->setTitles(indexArray_);
    view()->addSubview(sectionIndexView_);
}

void XQAtViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    placeSectionIndex();
}

void XQAtViewController::placeSectionIndex()
{
    // A layout pass can come before viewDidLoad has made the index view.
    if (!sectionIndexView_)
        return;
    kit::Rect b = view()->bounds();
    double top = tableView()->contentInset().top;
    // In a view 375 by 667 with a top inset of 64 the index stands at x = 355, y = 64 and is 603
    // high. The max keeps the height from going negative.
    sectionIndexView_->setFrame({b.size.width - kAtIndexWidth, top, kAtIndexWidth, std::max(0.0, b.size.height - top)});
    view()->bringSubviewToFront(sectionIndexView_);
}

void XQAtViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    customSearchBar(*searchBar());
    currentSelectedCount_ = selectedArray_.size();
    // The snapshot is taken afresh at each appearance, because the mention row may have changed
    // the selection in between. It copies pointers, not entries, so it preserves who was picked
    // but not their marks.
    lastSelectedArray_ = selectedArray_;
    doneButton()->increaseNum(selectedArray_.size());
    tableView()->reloadData();
    placeSectionIndex();
    if (auto nav = navigationController()) {
        // The bar is shared with other screens, so its setting is kept and put back in
        // viewWillDisappear.
        translucent_ = nav->navigationBar()->isTranslucent();
        nav->navigationBar()->setTranslucent(true);
    }
}

void XQAtViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(translucent_);
}

const std::shared_ptr<XQDoneButton>& XQAtViewController::doneButton()
{
    if (!doneButton_) {
        doneButton_ = XQDoneButton::buttonWithType(kit::Button::Type::custom);
        doneButton_->setFrame({0, 0, 44, 44});
        doneButton_->setTitle("完成", kit::ControlState::normal);
        doneButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
        doneButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::disabled);
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        doneButton_->addTarget(kit::weakAction(weak, &XQAtViewController::finishButtonTaped),
                               kit::ControlEvents::touchUpInside);
    }
    return doneButton_;
}

// --- Search objects ---------------------------------------------------------------------------------------

std::shared_ptr<kit::SearchBar> XQAtViewController::searchBar()
{
    if (!searchBar_) {
        searchBar_ = kit::SearchBar::create({0, 0, 200, 44});
        searchBar_->setPlaceholder("搜索");
        searchBar_->setSearchBarStyle(kit::SearchBarStyle::minimal);
        searchBar_->setBarTintColor(kit::Color::whiteColor());
        searchBar_->setBackgroundColor(kit::Color::whiteColor());
    }
    return searchBar_;
}

std::shared_ptr<XQSearchDisplayController> XQAtViewController::searchDisplayController()
{
    if (!searchDisplayController_) {
        auto self = kit::sharedFrom(this);
        searchDisplayController_ = XQSearchDisplayController::makeWithSearchBar(searchBar(), self);
        searchDisplayController_->setSearchResultsDataSource(atSerchDelegateImpl());
        searchDisplayController_->setSearchResultsDelegate(atSerchDelegateImpl());
        // The pointer counts towards this controller but points at one of its delegate bases. It
        // is handed over weakly, since the controller owns the search object.
        searchDisplayController_->setDelegate(
            std::weak_ptr<kit::SearchDisplayDelegate>(std::shared_ptr<kit::SearchDisplayDelegate>(self, this)));
        searchDisplayController_->setSearchBarDelegate(
            std::weak_ptr<kit::SearchBarDelegate>(std::shared_ptr<kit::SearchBarDelegate>(self, this)));
        searchDisplayController_->searchResultsTableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    }
    return searchDisplayController_;
}

std::shared_ptr<XQAtSearchDelegateImpl> XQAtViewController::atSerchDelegateImpl()
{
    // sortUsers can ask for this object before the search controller exists, so whichever comes
    // first makes it. Its pointer back is weak, as the controller owns it.
    if (!atSerchDelegateImpl_) {
        atSerchDelegateImpl_ = std::make_shared<XQAtSearchDelegateImpl>();
        atSerchDelegateImpl_->atViewController = kit::sharedFrom(this);
    }
    return atSerchDelegateImpl_;
}

void XQAtViewController::customSearchBar(kit::SearchBar& bar)
{
    // Children are copied at both levels, because removeFromSuperview changes the list being
    // walked.
    for (const auto& level1 : std::vector<std::shared_ptr<kit::View>>(bar.subviews())) {
        for (const auto& level2 : std::vector<std::shared_ptr<kit::View>>(level1->subviews())) {
            if (auto field = std::dynamic_pointer_cast<kit::TextField>(level2)) {
                field->setClipsToBounds(true);
                field->setBackgroundColor(kit::Color::whiteColor());
                field->layer().setBorderWidth(0.5);
                field->layer().setBorderColor(XQTheme::fieldBorder);
                field->layer().setCornerRadius(2);
                continue;
            }
            // The bar's own backdrop goes; its buttons stay (the cancel button ends the search).
            if (!std::dynamic_pointer_cast<kit::Button>(level2))
                level2->removeFromSuperview();
        }
    }
}

void XQAtViewController::textDidChange(kit::SearchBar&, const std::string& searchText)
{
    atSerchDelegateImpl()->updateInputString(searchText);
}

void XQAtViewController::searchBarTextDidBeginEditing(kit::SearchBar&)
{
    recordAtAction("search");
}

void XQAtViewController::searchBarCancelButtonClicked(kit::SearchBar&)
{
    recordAtAction("cancel");
}

void XQAtViewController::willShowSearchResultsTableView(kit::SearchDisplayController&, kit::TableView& tableView)
{
    tableView.setBackgroundColor(kit::Color::whiteColor());
    tableView.setContentInset({108, 0, 0, 0});
    tableView.setScrollIndicatorInsets({108, 0, 0, 0});
}

void XQAtViewController::reloadSearchTableView()
{
    // Uses the member, not the getter, so a reload never creates the search controller.
    if (searchDisplayController_)
        searchDisplayController_->searchResultsTableView()->reloadData();
}

// --- Sections --------------------------------------------------------------------------------------------

std::vector<XQAtEntry> XQAtViewController::loadedUsers() const
{
    // Comes out in section order, without users who have an empty name, since sortUsers leaves
    // those out.
    std::vector<XQAtEntry> users;
    for (const auto& section : userSortedArray_)
        users.insert(users.end(), section.begin(), section.end());
    return users;
}

std::vector<kit::Object> XQAtViewController::parseResultList(const kit::Object& result)
{
    // An answer of another type leaves the sections and the last id as they are.
    auto typed = result.as<ATUsersFollowResult>();
    if (!typed)
        return {};
    setLastId(typed->data.lastId);
    std::vector<XQAtEntry> page;
    for (const auto& entry : typed->data.list)
        page.push_back(std::make_shared<ATUsersStatusModel>(entry));
    // The first page starts the list over; a later page is joined to the stored rows. With 1000
    // rows stored and 200 in the page, 1200 are sorted but just the 200 are returned.
    std::vector<XQAtEntry> users = currentPage() <= 1 ? std::vector<XQAtEntry>{}
                                                      : entriesOf(dataSource()->modelArray());
    users.insert(users.end(), page.begin(), page.end());
    sortUsers(users);
    return objectsOf(page);
}

void XQAtViewController::sortUsers(const std::vector<XQAtEntry>& users)
{
    std::vector<XQAtSearchDelegateImpl::Pair> pairs;
    for (const auto& entry : users)
        if (entry && !entry->userInfo.userName.empty())
            pairs.emplace_back(entry, atInitialOf(entry->userInfo.userName));
    // The stable sort keeps users with the same initial in the order they came.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    indexArray_.clear();
    userSortedArray_.clear();
    std::vector<XQAtEntry> others;
    for (const auto& [entry, initial] : pairs) {
        // Other initials, such as 1, can sort before the letters, so they are set aside and
        // appended last. Initials 1, A, A, B give the titles A, B, # and sections of 2, 1 and 1
        // users.
        if (!isLatinLetter(initial)) {
            others.push_back(entry);
            continue;
        }
        std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(initial[0]))));
        // Titles and sections grow together, so title i belongs to section i;
        // viewForHeaderInSection and the index rely on it.
        if (indexArray_.empty() || indexArray_.back() != letter) {
            indexArray_.push_back(letter);
            userSortedArray_.emplace_back();
        }
        userSortedArray_.back().push_back(entry);
    }
    if (!others.empty()) {
        indexArray_.push_back("#");
        userSortedArray_.push_back(std::move(others));
    }
    atSerchDelegateImpl()->updateDataSource(std::move(pairs));
    if (sectionIndexView_)
        sectionIndexView_->setTitles(indexArray_);
}

XQAtEntry XQAtViewController::getUserInfo(const kit::IndexPath& indexPath) const
{
    // Table section 0 holds the recent users, so table section 3 is userSortedArray_[2]. The lower
    // bounds are tested before the casts, since a negative number would become a huge size_t.
    if (indexPath.section < 1 || static_cast<size_t>(indexPath.section - 1) >= userSortedArray_.size())
        return nullptr;
    const auto& section = userSortedArray_[indexPath.section - 1];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= section.size())
        return nullptr;
    return section[indexPath.row];
}

int64_t XQAtViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return static_cast<int64_t>(userSortedArray_.size()) + 1;
}

int64_t XQAtViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return static_cast<int64_t>(latelyArray_.size());
    if (section - 1 < static_cast<int64_t>(userSortedArray_.size()))
        return static_cast<int64_t>(userSortedArray_[section - 1].size());
    return 0;
}

std::shared_ptr<kit::TableViewCell> XQAtViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                              const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<XQAtTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(XQAtTableViewCell::kReuseIdentifier));
    if (!cell || cell->searchResultMode())
        cell = XQAtTableViewCell::initWithStyle();
    XQAtEntry entry = indexPath.section == 0 && static_cast<size_t>(indexPath.row) < latelyArray_.size()
                          ? latelyArray_[indexPath.row]
                          : getUserInfo(indexPath);
    if (entry)
        cell->fillModel(*entry);
    return cell;
}

std::optional<double> XQAtViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQAtTableViewCell::kRowHeight;
}

std::optional<double> XQAtViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // An empty recent list takes its header away too. viewForHeaderInSection makes the same test,
    // and the two must agree.
    if (section == 0 && latelyArray_.empty())
        return 0.0;
    return kHeaderHeight;
}

std::shared_ptr<kit::View> XQAtViewController::viewForHeaderInSection(kit::TableView& tableView, int64_t section)
{
    if (section == 0 && latelyArray_.empty())
        return nullptr;
    auto header = kit::View::create({0, 0, tableView.bounds().size.width, kHeaderHeight});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create({15, 0, tableView.bounds().size.width - 30, kHeaderHeight});
    label->setFont(kit::Font::systemFont(15));
    label->setTextColor(kit::Color::fromRGB255(90, 95, 108));
    label->setText(section == 0 ? std::string("最近@") : indexArray_.at(section - 1));
    header->addSubview(label);
    return header;
}

void XQAtViewController::sectionIndexTaped(int64_t index)
{
    // The index has no title for the recent users, so title 0 leads to table section 1.
    kit::SectionIndexView::scrollTableToSection(*tableView(), index + 1);
}

// --- Marks and the selection -----------------------------------------------------------------------------

void XQAtViewController::updateSelected(int32_t userId, bool isSelected)
{
    // Marks each object with this id in the sections and the recent list, since a user can be in
    // both. selectedArray_ is not touched; the caller has to change it.
    for (auto section = userSortedArray_.rbegin(); section != userSortedArray_.rend(); ++section)
        for (const auto& entry : *section)
            if (entry->userInfo.userId == userId)
                entry->isSelected = isSelected ? 1 : 0;
    for (const auto& entry : latelyArray_)
        if (entry->userInfo.userId == userId)
            entry->isSelected = isSelected ? 1 : 0;
}

void XQAtViewController::batchUpdateStatus(const std::vector<XQAtEntry>& users, bool status)
{
    for (const auto& entry : users)
        updateSelected(entry->userInfo.userId, status);
}

void XQAtViewController::clearAllSelected()
{
    // The selection is walked too, because a picked search result may be in neither list.
    for (const auto& entry : selectedArray_)
        entry->isSelected = 0;
    for (const auto& section : userSortedArray_)
        for (const auto& entry : section)
            entry->isSelected = 0;
    for (const auto& entry : latelyArray_)
        entry->isSelected = 0;
    selectedArray_.clear();
}

bool XQAtViewController::selectionContains(int32_t userId) const
{
    return std::any_of(selectedArray_.begin(), selectedArray_.end(),
                       [userId](const XQAtEntry& e) { return e->userInfo.userId == userId; });
}

bool XQAtViewController::latelyContain(const XQAtEntry& entry) const
{
    return std::any_of(latelyArray_.begin(), latelyArray_.end(),
                       [&](const XQAtEntry& e) { return e->userInfo.userId == entry->userInfo.userId; });
}

void XQAtViewController::latelyUpdate(const XQAtEntry& entry)
{
    // A user already listed keeps the old place, and nothing is saved.
    if (latelyContain(entry))
        return;
    if (latelyArray_.size() >= kMaxLately)
        latelyArray_.pop_back();
    latelyArray_.insert(latelyArray_.begin(), entry);
    // Saved at the pick itself, so the recent list keeps the user even if the selection is later
    // discarded.
    auto record = dataSource();
    record->modelDict()[kAtLatelyKey] = kit::Object(objectsOf(latelyArray_));
    record->save();
}

void XQAtViewController::refreshDoneAndTable()
{
    doneButton()->increaseNum(selectedArray_.size());
    tableView()->reloadData();
}

void XQAtViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    recordAtAction("selected");
    XQAtEntry entry = indexPath.section == 0 && static_cast<size_t>(indexPath.row) < latelyArray_.size()
                          ? latelyArray_[indexPath.row]
                          : getUserInfo(indexPath);
    if (!entry)
        return;
    const int32_t userId = entry->userInfo.userId;
    const bool marked = entry->isSelected == 0;
    updateSelected(userId, marked);
    entry->isSelected = marked ? 1 : 0;
    auto cell = std::dynamic_pointer_cast<XQAtTableViewCell>(tableView.cellForRowAtIndexPath(indexPath));
    if (cell)
        cell->setButtonSelected(marked);
    if (marked) {
        // The marks were set above, so a refusal has to undo them. With five picked, a sixth tap
        // marks the user, shows the message, clears the marks and leaves before the selection, the
        // recent list or one-pick mode is reached.
        if (selectedArray_.size() >= kMaxSelected) {
            KQUtil::showText("@人数不能超过5人", view());
            if (cell)
                cell->setButtonSelected(false);
            updateSelected(userId, false);
            entry->isSelected = 0;
            return;
        }
        // Marks and selection are separate records, so the id is checked to keep a user from being
        // added twice.
        if (!selectionContains(userId)) {
            selectedArray_.push_back(entry);
            latelyUpdate(entry);
        }
    } else {
        // Searched by id, as the selection may hold another object for the same user.
        auto it = std::find_if(selectedArray_.begin(), selectedArray_.end(),
                               [userId](const XQAtEntry& e) { return e->userInfo.userId == userId; });
        if (it != selectedArray_.end())
            selectedArray_.erase(it);
    }
    refreshDoneAndTable();
    // In one-pick mode an accepted tap ends the visit at once.
    if (selectOneAndReturn_)
        finishButtonTaped();
}

void XQAtViewController::addSearchResult(const XQAtEntry& entry)
{
    if (!entry)
        return;
    // At the limit the selection and the recent list stay unchanged and the search remains open.
    if (selectedArray_.size() >= kMaxSelected) {
        KQUtil::showText("@人数不能超过5人", view());
        return;
    }
    searchDisplayController()->setActive(false, true);
    latelyUpdate(entry);
    const int32_t userId = entry->userInfo.userId;
    if (!selectionContains(userId)) {
        selectedArray_.push_back(entry);
        // Set on the entry itself too, because a server result may not be in the lists that
        // updateSelected walks.
        entry->isSelected = 1;
        updateSelected(userId, true);
    }
    refreshDoneAndTable();
}

// --- Leaving ---------------------------------------------------------------------------------------------

void XQAtViewController::popScreen()
{
    // Goes straight to the base, past the override in this class, which would ask about saving
    // again.
    XQTableViewController::tapBackButton();
}

void XQAtViewController::finishButtonTaped()
{
    // One-pick mode lasts for a single visit, so the flag is cleared on the way out.
    if (selectOneAndReturn_)
        selectOneAndReturn_ = false;
    else
        recordAtAction("complete");
    // Popping may release the last outside owner, and selectedArray_ is still read after it.
    auto keep = shared_from_this();
    popScreen();
    if (auto delegate = delegate_.lock())
        delegate->didSelectedAtList(selectedArray_);
}

void XQAtViewController::tapBackButton()
{
    recordAtAction("back");
    auto keep = shared_from_this();
    // Backing out of one-pick mode does not ask about saving; the delegate is told instead.
    if (selectOneAndReturn_) {
        selectOneAndReturn_ = false;
        if (auto delegate = delegate_.lock())
            delegate->selectOneAndReturnForBackButtonTaped();
        popScreen();
        return;
    }
    // Any change of who is picked asks, also a swap that keeps the count.
    if (idsOf(selectedArray_) != idsOf(lastSelectedArray_)) {
        auto self = kit::sharedFrom(this);
        alert_ = kit::AlertView::makeWithTitle(
            "", "保存本次操作？",
            std::weak_ptr<kit::AlertViewDelegate>(std::shared_ptr<kit::AlertViewDelegate>(self, this)), "不保存",
            {"保存"});
        alert_->show();
        return;
    }
    popScreen();
}

void XQAtViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    auto keep = shared_from_this();
    // Button 0 discards. The present marks go first and the snapshot's come after, so a user in
    // both ends marked: with {1, 2} before and {2, 3} now, 3 ends unmarked and 1 and 2 marked. The
    // loops over the entries reach objects that are in neither list.
    if (buttonIndex == 0) {
        batchUpdateStatus(selectedArray_, false);
        for (const auto& entry : selectedArray_)
            entry->isSelected = 0;
        batchUpdateStatus(lastSelectedArray_, true);
        for (const auto& entry : lastSelectedArray_)
            entry->isSelected = 1;
        selectedArray_ = lastSelectedArray_;
    } else if (auto delegate = delegate_.lock()) {
        delegate->didSelectedAtList(selectedArray_);
    }
    batchUpdateStatus(selectedArray_, true);
    alert_.reset();
    popScreen();
}

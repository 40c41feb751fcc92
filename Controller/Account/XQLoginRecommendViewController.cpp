/*
 * Shows a new member three recommended lists, lets the cells toggle what is chosen, then closes
 * the login flow. The constructor copies the lists and they stay fixed; viewDidLoad fills the
 * selected lists from them, and recommendedItem edits those as cells report changes. nextStep
 * sends users and goods in one request, and a successful answer leads to finishFlow. A failed
 * answer or a session end leads to offerSkip, whose button also reaches finishFlow. requesting_
 * admits one request at a time, and finished_ lets the closing steps run once.
 */
#include "Controller/Account/XQLoginRecommendViewController.h"

#include <algorithm>
#include <cstdlib>

#include "kit/base/Date.h"
#include "kit/base/WeakAction.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "api/users/ATUsersAddFollowsFacade.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "ui/XQDate.h"
#include "Util/VexorConstants.h"
#include "Util/XQClockInReminders.h"
#include "core/XQTheme.h"

// The constructor is protected, so instances are made by kit::create through the kit::Creation
// friend. That gives the shared ownership from which the methods below take their weak pointers.
std::shared_ptr<XQLoginRecommendViewController> XQLoginRecommendViewController::makeWithRecommend(
    const ATRecommendMsgModel& recommend)
{
    return kit::create<XQLoginRecommendViewController>(recommend);
}

// Copies the three lists, so the screen does not depend on the message object afterwards. The
// selected lists stay empty at this point.
XQLoginRecommendViewController::XQLoginRecommendViewController(const ATRecommendMsgModel& recommend)
    : userArr_(recommend.users), goodsArr_(recommend.goods), clockInArr_(recommend.clockIn)
{}

// Selection starts here and not in the constructor, so usersSelected, goodsSelected and
// clockInSelected return empty lists until the view has loaded.
void XQLoginRecommendViewController::viewDidLoad()
{
    // The bar style and the swipe setting are given before the base viewDidLoad, so they are
    // already in place when it runs.
    setNavgationBarStyle(XQBarStyle::dark);
    // Hiding the back button below is not enough on its own; with the swipe left on, a drag could
    // still leave the screen.
    setIsSweepBackDisabled(true);
    XQViewController::viewDidLoad();
    std::weak_ptr<XQLoginRecommendViewController> weakSelf = kit::sharedFrom(this);

    nextButton_ = kit::create<kit::Button>(kit::Rect{0, 0, 66, 44});
    nextButton_->setTitle("下一步", kit::ControlState::normal);
    nextButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    nextButton_->titleLabel()->setFont(XQTheme::fontRegular(16));
    // The action holds the controller weakly. The controller owns the button, so a strong target
    // would form a reference cycle.
    nextButton_->addTarget(
        kit::weakAction(weakSelf, &XQLoginRecommendViewController::nextStep),
        kit::ControlEvents::touchUpInside);
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-10), kit::BarButtonItem::makeWithCustomView(nextButton_)});
    // Until the follow request has gone through there is no other way off the screen.
    navigationItem().setHidesBackButton(true);
    navigationItem().setLeftBarButtonItems({});
    setTitle("推荐最优");

    auto collection = collectionView();
    view()->addSubview(collection);

    // Users and goods are kept as id texts because the follow request takes string lists.
    // Clock-ins are kept as whole models because scheduling a reminder needs the model and its
    // remind value.
    for (const auto& user : userArr_)
        usersSelected_.push_back(std::to_string(user.userId));
    for (const auto& goods : goodsArr_)
        goodsSelected_.push_back(std::to_string(goods.goodsId));
    clockInSelected_ = clockInArr_;
}

void XQLoginRecommendViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // "下一步" and "跳过" both sit in the navigation bar, so it must be visible here even if an earlier
    // screen hid it.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

// Builds the view on the first call and returns the same one later. viewDidLoad adds it to the
// screen, so a caller only gets a reference and must not add it again.
std::shared_ptr<kit::CollectionView> XQLoginRecommendViewController::collectionView()
{
    if (collectionView_)
        return collectionView_;
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->scrollDirection = kit::CollectionViewScrollDirection::vertical;
    collectionView_ = kit::CollectionView::create(view()->bounds(), layout);
    collectionView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    auto self = kit::sharedFrom(this);
    // Data source and delegate are weak because this controller owns the collection view that
    // points back to it.
    collectionView_->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    // The content begins below the navigation bar, and the scroll indicator gets the same top
    // inset so that it covers the same area.
    collectionView_->setContentInset({XQTheme::navigationBarHeight, 0, 0, 0});
    collectionView_->setScrollIndicatorInsets({XQTheme::navigationBarHeight, 0, 0, 0});
    collectionView_->setContentOffset({0, -XQTheme::navigationBarHeight}); // the first header below the bar
    collectionView_->setBackgroundColor(kit::Color::whiteColor());
    // Each identifier is tied to one cell class here. cellForItemAtIndexPath casts the dequeued
    // cells statically and relies on this pairing, so an identifier and its class must be changed
    // in both places together.
    collectionView_->registerCell(userCellIdentifier_,
                                  [](const std::string& id) { return XQLoginRecomUserCell::create(id); });
    collectionView_->registerCell(goodsCellIdentifier_,
                                  [](const std::string& id) { return XQLoginRecomGoodsCell::create(id); });
    collectionView_->registerCell(clockInCellIdentifier_,
                                  [](const std::string& id) { return XQLoginRecomClockInCell::create(id); });
    collectionView_->registerSupplementaryView(kit::collectionElementKindSectionHeader, headerIdentifier_,
                                               [](const std::string& id) { return XQLoginRecomHeader::create(id); });
    return collectionView_;
}

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// --- Data source and layout ---------------------------------------------------------------------------

int64_t XQLoginRecommendViewController::numberOfSectionsInCollectionView(kit::CollectionView&)
{
    // The section numbers are 0 for users, 1 for goods and 2 for clock-ins. The sizes, the insets
    // and the type argument of recommendedItem use the same numbering, so a new or moved section
    // has to be followed through all of them.
    return 3;
}

int64_t XQLoginRecommendViewController::numberOfItemsInSection(kit::CollectionView&, int64_t section)
{
    // An empty list gives a section with zero items; the section itself and its header size
    // remain.
    switch (section) {
    case 0: return static_cast<int64_t>(userArr_.size());
    case 1: return static_cast<int64_t>(goodsArr_.size());
    case 2: return static_cast<int64_t>(clockInArr_.size());
    default: return 0;
    }
}

std::shared_ptr<kit::CollectionViewCell> XQLoginRecommendViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath)
{
    // The selected mark is set from the selected lists on every call, because a reused cell may
    // still carry the state of the item it showed before. Scrolling an item away and back
    // therefore keeps the member's choice.
    auto self = kit::sharedFrom(this);
    std::weak_ptr<XQLoginRecomSelectDelegate> delegate = self;
    auto row = static_cast<size_t>(indexPath.item());
    if (indexPath.section == 0) {
        auto cell = std::static_pointer_cast<XQLoginRecomUserCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(userCellIdentifier_, indexPath));
        // The row indexes the same list that numberOfItemsInSection counted. at() throws on a row
        // beyond it instead of reading outside the list.
        cell->fillModel(userArr_.at(row));
        cell->setDelegate(delegate);
        cell->setItemSelected(contains(usersSelected_, std::to_string(userArr_.at(row).userId)));
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = std::static_pointer_cast<XQLoginRecomGoodsCell>(
            collectionView.dequeueReusableCellWithReuseIdentifier(goodsCellIdentifier_, indexPath));
        cell->fillModel(goodsArr_.at(row));
        cell->setDelegate(delegate);
        cell->setItemSelected(contains(goodsSelected_, std::to_string(goodsArr_.at(row).goodsId)));
        return cell;
    }
    auto cell = std::static_pointer_cast<XQLoginRecomClockInCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(clockInCellIdentifier_, indexPath));
    cell->fillModel(clockInArr_.at(row));
    cell->setDelegate(delegate);
    int64_t clockInId = clockInArr_.at(row).clockInId;
    // Clock-ins are matched by id alone, since the selected list holds models and not id texts.
    cell->setItemSelected(std::any_of(clockInSelected_.begin(), clockInSelected_.end(),
                                      [&](const ATClockInModel& m) { return m.clockInId == clockInId; }));
    return cell;
}

std::shared_ptr<kit::CollectionReusableView> XQLoginRecommendViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath)
{
    // One header class serves all three sections; the section number passed to fillType is what
    // tells them apart.
    auto header = std::static_pointer_cast<XQLoginRecomHeader>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, headerIdentifier_, indexPath));
    header->fillType(indexPath.section);
    return header;
}

std::optional<kit::Size> XQLoginRecommendViewController::sizeForItemAtIndexPath(kit::CollectionView&,
                                                                                const kit::IndexPath& indexPath)
{
    // A goods item is as wide as the screen, so goods stack one to a line at a height of 55. The
    // other two sections take the size their cell class reports.
    switch (indexPath.section) {
    case 0: return XQLoginRecomUserCell::cellSize();
    case 1: return kit::Size{kScreenSize().width, 55};
    default: return XQLoginRecomClockInCell::cellSize();
    }
}

std::optional<kit::Size> XQLoginRecommendViewController::referenceSizeForHeaderInSection(kit::CollectionView&,
                                                                                         int64_t section)
{
    // The goods header is 40 high, the headers of users and clock-ins 35.
    return kit::Size{0, section == 1 ? 40.0 : 35.0};
}

std::optional<kit::EdgeInsets> XQLoginRecommendViewController::insetForSectionAtIndex(kit::CollectionView&,
                                                                                      int64_t section)
{
    // Goods get no side inset because their items already take the full screen width; an inset
    // would leave less room than one item needs.
    switch (section) {
    case 0: return kit::EdgeInsets{0, 15, 0, 15};
    case 1: return kit::EdgeInsets{0, 0, 0, 0};
    default: return kit::EdgeInsets{15, 15, 15, 15};
    }
}

std::optional<double> XQLoginRecommendViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                                               int64_t section)
{
    // Users keep at least 10 between neighbours here and between lines below. The other sections
    // ask for no gap.
    return section == 0 ? 10.0 : 0.0;
}

std::optional<double> XQLoginRecommendViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&,
                                                                                          int64_t section)
{
    return section == 0 ? 10.0 : 0.0;
}

// --- Selection ------------------------------------------------------------------------------------------

void XQLoginRecommendViewController::recommendedItem(bool selected, int64_t type, int64_t itemId)
{
    // The text form must match the one viewDidLoad stored, or a deselected id would not be found
    // in the list.
    std::string text = std::to_string(itemId);
    // Selecting appends and deselecting removes every equal entry. With users "3" and "7",
    // deselecting 3 leaves "7", and selecting it again gives "7", "3", so the order follows the
    // taps and not the display.
    auto update = [&](std::vector<std::string>& list) {
        if (selected)
            list.push_back(text);
        else
            std::erase(list, text);
    };
    switch (type) {
    case 0: update(usersSelected_); break;
    case 1: update(goodsSelected_); break;
    case 2:
        // Only the id arrives, so the full model is looked up in clockInArr_. An id that is not in
        // that list adds nothing.
        if (selected) {
            for (const auto& clockIn : clockInArr_)
                if (clockIn.clockInId == itemId)
                    clockInSelected_.push_back(clockIn);
        } else {
            std::erase_if(clockInSelected_, [&](const ATClockInModel& m) { return m.clockInId == itemId; });
        }
        break;
    default: break;
    }
}

// --- Next step ------------------------------------------------------------------------------------------

void XQLoginRecommendViewController::nextStep()
{
    // A second tap while the request runs is dropped. The flag is cleared by the answer or by the
    // session end, whichever comes first, and after that "下一步" works again.
    if (requesting_)
        return;
    requesting_ = true;
    KQUtil::showHud(view());
    std::weak_ptr<XQLoginRecommendViewController> weakSelf = kit::sharedFrom(this);
    // Without this observer a session end could leave requesting_ set for good and "下一步" dead,
    // because the answer may not come any more. The token is stored in a member so that the answer
    // can drop it.
    sessionEndObserver_ = kit::NotificationCenter::defaultCenter().addObserver(kNotificationSessionEnded,
                                                                               [weakSelf](const kit::Notification&) {
                                                                                   auto self = weakSelf.lock();
                                                                                   if (!self)
                                                                                       return;
                                                                                   self->requesting_ = false;
                                                                                   self->sessionEndObserver_.reset();
                                                                                   self->offerSkip();
                                                                               });
    // The completion captures the facade as well, which keeps it alive until the answer arrives.
    // The controller is captured weakly, so a pending request does not hold a closed screen.
    auto facade = std::make_shared<ATUsersAddFollowsFacade>();
    facade->addFollowsgoodsIds(goodsSelected_, usersSelected_,
                               [weakSelf, facade](std::shared_ptr<ATUsersAddFollowsResult> result,
                                                  std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                   auto self = weakSelf.lock();
                                   if (!self)
                                       return;
                                   // These steps come before the result is examined, so after any
                                   // kind of failure the HUD is gone and the member can tap again.
                                   self->requesting_ = false;
                                   self->sessionEndObserver_.reset();
                                   KQUtil::hideHud(self->view());
                                   // Without a result there is no server message to show, so only
                                   // the skip button appears.
                                   if (!result) {
                                       self->offerSkip();
                                       return;
                                   }
                                   // Any status other than 200 counts as a refusal: a 500, for
                                   // instance, shows the server's msg and then offers the skip.
                                   if (result->status != 200) {
                                       KQUtil::showText(result->msg, self->view());
                                       self->offerSkip();
                                       return;
                                   }
                                   self->finishFlow();
                               });
}

// Adds the button to the left side of the bar at the first failure; later failures find
// skipButton_ set and change nothing. "下一步" stays beside it, so the member can still retry.
void XQLoginRecommendViewController::offerSkip()
{
    // A follow request that keeps failing must not lock the new member in: the account exists and is
    // logged in, so "跳过" closes the flow without following anyone.
    if (skipButton_)
        return;
    std::weak_ptr<XQLoginRecommendViewController> weakSelf = kit::sharedFrom(this);
    skipButton_ = kit::create<kit::Button>(kit::Rect{0, 0, 50, 44});
    skipButton_->setTitle("跳过", kit::ControlState::normal);
    skipButton_->setTitleColor(XQTheme::lightGrayText, kit::ControlState::normal);
    skipButton_->titleLabel()->setFont(XQTheme::fontRegular(16));
    skipButton_->addTarget(
        kit::weakAction(weakSelf, &XQLoginRecommendViewController::finishFlow),
        kit::ControlEvents::touchUpInside);
    navigationItem().setLeftBarButtonItems({kit::BarButtonItem::makeWithCustomView(skipButton_)});
}

// Both the follow answer and a tap on "跳过" lead here, and both can happen: after one failure a
// retry may still be running when the member skips. The later success then finds finished_ set and
// returns, where otherwise the reminders would be scheduled and the registration recorded a second
// time.
void XQLoginRecommendViewController::finishFlow()
{
    if (finished_)
        return;
    finished_ = true;
    // Skipping gives up the follows only. The clock-ins still selected get their reminders on
    // either path.
    scheduleClockInReminders();
    auto delegate = AppDelegate::shared();
    delegate->setupPush(kit::Application::sharedApplication());
    // Out of store review the new member sees the trends home's guide.
    if (XQDefaultModel::sharedInstance().appStoreVerify() == 0) {
        delegate->showFirstRegistGuide();
        didShowFirstRegistGuide_ = true;
    }
    // The event name differs by isGuestFormat: registerSuccessA when it is true, registerSuccessB
    // when it is not.
    XQAnalytics::recordEventVersion2Value(
        "login", XQDefaultModel::sharedInstance().isGuestFormat() ? "registerSuccessA" : "registerSuccessB");
    // The navigation controller is dismissed when there is one, which takes the whole login flow
    // with it. Shown without one, the screen dismisses itself.
    if (auto nav = navigationController())
        nav->dismissViewController(true);
    else
        dismissViewController(true);
}

// The list is created at the first call and shared by all instances, so the entries outlive this
// screen. It is returned by reference so that the taker can empty it.
std::vector<ATClockInModel>& XQLoginRecommendViewController::clockInTmpArray()
{
    static std::vector<ATClockInModel> list;
    return list;
}

// Appends to the waiting list without clearing it, so entries not yet taken are kept. Calling this
// twice would add each clock-in twice; the guard in finishFlow prevents that.
void XQLoginRecommendViewController::scheduleClockInReminders()
{
    for (const auto& clockIn : clockInSelected_) {
        clockInTmpArray().push_back(clockIn);
        // remind is used as the hour and the minute is fixed at 0: a remind of 8 becomes "8:0",
        // parsed as "HH:mm". Only the time of day matters to a daily reminder.
        kit::Date date = XQDate::stringToDate(std::to_string(clockIn.remind) + ":0", "HH:mm");
        XQClockInReminders::addClockInNoti(clockIn, date);
    }
}

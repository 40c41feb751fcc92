/*
 * Shows a fixed menu of four message kinds, each with a red count label, and tells the app's
 * message dot when counts grow. Two sets of counts are kept: the held one, from the last accepted
 * answer, and an older one, copied from it at each appearance. Answers are requested on appearance
 * and whenever the app becomes active; a rise over the held counts updates the labels and the
 * app's dot. Both sets are read from a per-member file in setup and written back when the app
 * enters the background.
 */
#include "Controller/MessageCenter/XQMsgRootViewController.h"

#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMsgListViewControllers.h"
#include "api/notice/ATNoticeListFacade.h"
#include "core/AppDelegate.h"
#include "core/KQMemberId.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

struct RootEntry {
    const char* text;
    const char* image;
    const char* identifier;
    const char* event;
};
// Indexed by section, then row. Read row by row, the order must match countsOf and redDotLabels,
// as all three are joined by position alone.
constexpr RootEntry kEntries[2][2] = {
    {{"新的粉丝", "msg_new", "XQNewFriend", "newFans"}, {"官方消息", "msg_push", "XQSystemMessage", "offcialMessage"}},
    {{"喜欢我的", "msg_fav", "XQZanMessage", "favMe"}, {"评论与@", "msg_reply", "XQReplyMessage", "CommentAt"}},
};

// The four counts the root shows, in its order.
std::array<int32_t, 4> countsOf(const ATNoticeListModel& m)
{
    return {m.fansNum, m.officialNum, m.trendsFavNum, m.trendsReplyNum};
}

// A key that is absent, as before the first save, or that holds another type gives a default
// model, so callers need no check.
ATNoticeListModel modelIn(const std::shared_ptr<RZAutoCodingWarp>& record, const char* key)
{
    auto found = record->modelDict().find(key);
    if (found == record->modelDict().end())
        return {};
    auto model = found->second.as<ATNoticeListModel>();
    return model ? *model : ATNoticeListModel{};
}

} // namespace

std::shared_ptr<XQMsgRootViewController> XQMsgRootViewController::init()
{
    return kit::create<XQMsgRootViewController>();
}

// The labels are made once and live as long as the screen, so counts can be written to them before
// any cell exists and survive a table reload.
XQMsgRootViewController::XQMsgRootViewController()
    : newFansRedDotLabel_(genRedDotLabel()), officalRedDotLabel_(genRedDotLabel()), favRedDotLabel_(genRedDotLabel()),
      replyRedDotLabel_(genRedDotLabel())
{
}

std::string XQMsgRootViewController::cacheFileName()
{
    // The member id keeps the counts of different accounts in separate files; with nobody logged
    // in it is 0.
    return "XQMsgRootViewController_" + std::to_string(loginMemberId().value_or(0));
}

void XQMsgRootViewController::setup()
{
    XQViewController::setup();
    // The record is kept and not just read, since saveCache writes into the same object. The two
    // keys must be the same there.
    noticeWarp_ = RZAutoCodingWarp::readFromFileName(cacheFileName());
    noticeListModel_ = modelIn(noticeWarp_, "notice_warp");
    oldNoticeListModel_ = modelIn(noticeWarp_, "notice_warp_old");
}

std::vector<std::shared_ptr<kit::Label>> XQMsgRootViewController::redDotLabels() const
{
    return {newFansRedDotLabel_, officalRedDotLabel_, favRedDotLabel_, replyRedDotLabel_};
}

std::shared_ptr<kit::Label> XQMsgRootViewController::genRedDotLabel()
{
    auto label = kit::Label::create();
    // Placed 50 points in from the right edge of the screen, at x = 325 on a 375-point one, which
    // leaves room for the arrow.
    label->setFrame({kit::Screen::mainScreen().bounds().size.width - 50, 24.5, 16, 16});
    label->setTextColor(kit::Color::whiteColor());
    label->setTextAlignment(kit::TextAlignment::center);
    label->setBackgroundColor(XQTheme::red);
    label->setFont(kit::Font::systemFont(12));
    // Half of the 16-point side, which makes the label a circle.
    label->layer().setCornerRadius(8);
    label->setClipsToBounds(true);
    // Stays hidden until updateNoticeWarp sees a count other than zero.
    label->setHidden(true);
    return label;
}

// Created on first use, from viewDidLoad or from a request's callback, whichever comes first. It
// needs shared_from_this, so the constructor must not call it.
std::shared_ptr<kit::TableView> XQMsgRootViewController::tableView()
{
    if (!tableView_) {
        tableView_ = kit::TableView::create(view()->bounds(), kit::TableViewStyle::grouped);
        auto self = std::static_pointer_cast<XQMsgRootViewController>(shared_from_this());
        tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
        tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    }
    return tableView_;
}

void XQMsgRootViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto backing = kit::View::create();
    const auto bounds = view()->bounds();
    backing->setFrame({0, XQTheme::navigationBarHeight, bounds.width(), bounds.height()});
    backing->setBackgroundColor(XQTheme::background);
    view()->addSubview(backing);
    setNavgationBarStyle(XQBarStyle::dark);
    changeNavBarDarkStyle();
    setTitle("消息");
    auto table = tableView();
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    table->setSeparatorColor(XQTheme::line);
    // Lets the backing view added above show through between the rows.
    table->setBackgroundColor(kit::Color::clearColor());
    table->setContentInset({XQTheme::navigationBarHeight, 0, 0, 0});
    // The rows start under the bar, not behind it.
    table->setContentOffset({0, -XQTheme::navigationBarHeight});
    view()->addSubview(table);
    // The observers hold the screen weakly. With a strong pointer the notification centre would
    // keep it alive, and it would go on answering notifications after being closed.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto& centre = kit::NotificationCenter::defaultCenter();
    becameActive_ = centre.addObserver(kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
        if (auto self = std::static_pointer_cast<XQMsgRootViewController>(weak.lock()))
            self->requestMessage();
    });
    enteredBackground_ =
        centre.addObserver(kit::kApplicationDidEnterBackgroundNotification, [weak](const kit::Notification&) {
            if (auto self = std::static_pointer_cast<XQMsgRootViewController>(weak.lock()))
                self->saveCache();
        });
}

void XQMsgRootViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    requestMessage();
    // The counts held at this moment become the baseline, so an answer arriving later is judged
    // against what was known when the screen appeared.
    changeNoticeModelOld();
}

void XQMsgRootViewController::requestMessage()
{
    const std::string token = XQDeviceToken::sharedInstance().token();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATNoticeListFacade().listiosPushToken(token, token, [weak](auto result, auto, auto) {
        auto self = std::static_pointer_cast<XQMsgRootViewController>(weak.lock());
        // A closed screen, an empty result or a status other than 200 changes nothing, so a failed
        // request leaves the last good counts on show.
        if (!self || !result || result->status != 200)
            return;
        // The comparison must come before updateNoticeWarp, which replaces the held counts;
        // afterwards no rise could be found.
        if (self->compareNoticeList(result->data)) {
            self->updateNoticeWarp(result->data);
            if (auto delegate = AppDelegate::shared())
                delegate->messageRedDotHidden(false);
        }
        self->tableView()->reloadData();
    });
}

// One larger count is enough, whatever the others do. Held 1, 0, 2, 0 against new 1, 1, 0, 0 is
// true because of the second count; against new 1, 0, 1, 0 it is false, as a fall is not news.
bool XQMsgRootViewController::compareNoticeList(const ATNoticeListModel& model) const
{
    const auto now = countsOf(model);
    const auto held = countsOf(noticeListModel_);
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] > held[i])
            return true;
    return false;
}

void XQMsgRootViewController::updateNoticeWarp(const ATNoticeListModel& model)
{
    const auto counts = countsOf(model);
    const auto old = countsOf(oldNoticeListModel_);
    const auto labels = redDotLabels();
    bool grew = false;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The text is written only for counts above or below zero; a zero count just hides its
        // label.
        if (counts[i] != 0)
            labels[i]->setText(std::to_string(counts[i]));
        labels[i]->setHidden(counts[i] == 0);
        // Growth is measured against the older counts here, not the held ones that
        // compareNoticeList uses.
        grew = grew || counts[i] > old[i];
    }
    if (auto delegate = AppDelegate::shared())
        delegate->messageRedDotHidden(!grew);
    // From now on the same counts in another answer are no longer a rise.
    noticeListModel_ = model;
}

void XQMsgRootViewController::changeNoticeModelOld()
{
    oldNoticeListModel_ = noticeListModel_;
}

// Copies both models into new objects, so the record does not change along with the members
// between saves.
void XQMsgRootViewController::saveCache()
{
    noticeWarp_->modelDict()["notice_warp"] = kit::Object(std::make_shared<ATNoticeListModel>(noticeListModel_));
    noticeWarp_->modelDict()["notice_warp_old"] = kit::Object(std::make_shared<ATNoticeListModel>(oldNoticeListModel_));
    noticeWarp_->save();
}

void XQMsgRootViewController::tapBackButton()
{
    // Recorded before the base handles the tap, while this screen is still in place.
    XQAnalytics::recordEvent("message", {{"version_1", "offcialPageBack"}});
    XQViewController::tapBackButton();
}

std::shared_ptr<kit::TableViewCell> XQMsgRootViewController::genCell(const std::string& identifier,
                                                                     const std::string& image)
{
    // A new cell is built on each call without asking the table for a reusable one, so a cell
    // never carries another entry's label.
    auto cell = kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, identifier);
    cell->setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
    cell->imageView()->setImage(kit::Image::named(image));
    cell->textLabel()->setFont(kit::Font::systemFont(17));
    return cell;
}

std::shared_ptr<kit::TableViewCell> XQMsgRootViewController::cellForRowAtIndexPath(kit::TableView&,
                                                                                   const kit::IndexPath& path)
{
    const auto& entry = kEntries[path.section == 1][path.row == 1];
    auto cell = genCell(entry.identifier, entry.image);
    cell->textLabel()->setText(entry.text);
    // Section times two plus row gives the label's position: section 1, row 0 is index 2, the
    // likes label, which matches the "喜欢我的" entry. The label itself is shared, so it moves to the
    // newest cell for its row.
    cell->contentView()->addSubview(redDotLabels()[static_cast<size_t>(path.section * 2 + path.row)]);
    return cell;
}

void XQMsgRootViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& entry = kEntries[path.section == 1][path.row == 1];
    // Recorded ahead of the navigation check, so the tap counts even when no screen can be pushed.
    XQAnalytics::recordEvent("message", {{"version_1", entry.event}});
    auto navigation = navigationController();
    if (!navigation)
        return;
    std::shared_ptr<kit::ViewController> screen;
    // The branches follow the order of kEntries and must be changed with it, or a row would open
    // another row's screen.
    if (path.section == 0 && path.row == 0)
        screen = XQFansListViewController::initWithTypeId(0, loginMemberId().value_or(0));
    else if (path.section == 0)
        screen = XQSystemMsgViewController::init();
    else if (path.row == 0)
        screen = XQMsgFavViewController::init();
    else
        screen = XQMsgReplyViewController::init();
    navigation->pushViewController(screen, true);
}

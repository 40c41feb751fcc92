/*
 * Runs the page of one release, drawn by a web template and fed by native requests. When the
 * template has loaded, the first data page is requested; its response goes to the page's script,
 * which answers with the content height used later for scrolling. In the other direction, page
 * messages arrive through bridge handlers and become likes, deletions, replies, image views or a
 * reminder. The release parsed from the response is kept in sellModel_, which sharing and the
 * calendar entry depend on. A successful reminder opens a dialog in its own window that offers to
 * add the release to the device calendar.
 */
#include "Controller/News/XQSellDetailViewController.h"

#include <cmath>

#include "Tools/Share/XQShareViewController.h"
#include "View/Base/XQNewsLook.h"
#include "api/sell/ATSellDelReplyFacade.h"
#include "api/sell/ATSellDetailFacade.h"
#include "api/sell/ATSellLightFacade.h"
#include "api/sell/ATSellStatusFacade.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Date.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/services/EventStore.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "ui/XQTemplatePage.h"

namespace {

constexpr const char* kSellDetailEvent = "caledarDetail";
// Shared by the start time and the alarms, which are read to the hour, as in "2018-03-05 10".
constexpr const char* kSellDetailClockPattern = "yyyy-MM-dd HH";
constexpr kit::Color kSellDetailRule = kit::Color::fromRGB255(235, 235, 240);

// The dialog frames and the scroll targets are both worked out from the full screen, not from the
// view's bounds.
kit::Size sellDetailScreenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

std::string sellDetailAnswer(int64_t status)
{
    return XQTemplatePage::statusAnswer(status);
}

} // namespace

std::shared_ptr<XQSellDetailViewController> XQSellDetailViewController::initWithSellId(int32_t sellId)
{
    return kit::create<XQSellDetailViewController>(sellId);
}

// The dialog is a window of its own and not part of this page's view tree, so removing the page
// would not take it off the screen. It is null if viewDidLoad never ran.
XQSellDetailViewController::~XQSellDetailViewController()
{
    if (alertView_)
        alertView_->setHidden(true);
}

std::shared_ptr<KQPostReplyViewController> XQSellDetailViewController::makeReplyController()
{
    return KQPostReplyViewController::initWithSellId(sellId_, 0);
}

// Empty when there is no configuration model. The value is looked up at each call and not kept
// here.
std::string XQSellDetailViewController::templateUrl() const
{
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->selldetailUrl : std::string();
}

void XQSellDetailViewController::viewDidLoad()
{
    // The call names XQPageableViewController, while the other lifecycle methods here go through
    // XQNewsWebPageController. Changing it would change which setup runs before the steps below.
    XQPageableViewController::viewDidLoad();
    setDonotAddRefresh(true);
    // The cursor starts empty for the first page; parseResultList then stores the one that the
    // server returned.
    registerPageationMethodClass<ATSellDetailFacade, ATSellDetailResult>(
        {{"limit", kPageLimit}, {"sellId", sellId_}, {"lastId", ""}});
    setupNavigationBar();
    setupSubViews();
    setupJSAction();
    // Has to follow setupSubViews, since it measures labels and places views created there.
    setupConstraints();
}

void XQSellDetailViewController::viewWillAppear(bool animated)
{
    XQNewsWebPageController::viewWillAppear(animated);
    replyController()->ownerWillAppear();
}

void XQSellDetailViewController::viewWillDisappear(bool animated)
{
    XQNewsWebPageController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller, which other pages share, so it is hidden
    // here and does not stay visible on the next page.
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
}

void XQSellDetailViewController::setupNavigationBar()
{
    // With this flag on, no share button is made and shareButton_ stays null.
    if (XQDefaultModel::sharedInstance().appStoreVerify())
        return;
    shareButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    shareButton_->setImage(kit::Image::named("icon_share"), kit::ControlState::normal);
    shareButton_->setFrame({0, 0, 44, 44});
    shareButton_->setTintColor(kit::Color::fromRGB255(187, 187, 200));
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    // The page owns the button, so a strong reference in its action would form a cycle and keep
    // the page alive.
    shareButton_->addTarget(kit::weakAction(weak, &XQSellDetailViewController::enterShare),
                            kit::ControlEvents::touchUpInside);
    // The negative space moves the 44 wide button 15 closer to the screen edge while its touch
    // area keeps its size.
    navigationItem().setRightBarButtonItems(
        {kit::BarButtonItem::fixedSpace(-15), kit::BarButtonItem::makeWithCustomView(shareButton_)});
}

// Adding order decides what lies on top: the reply view goes over the web view, and in the dialog
// the white box goes over the dimmed background. The dialog window is created hidden and waits for
// show().
void XQSellDetailViewController::setupSubViews()
{
    view()->addSubview(webView());
    loadTemplate();
    view()->addSubview(replyController()->view());
    replyController()->view()->setBackgroundColor(kit::Color::clearColor());

    alertView_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    alertView_->setHidden(true);
    bgView_ = kit::View::create();
    bgView_->setBackgroundColor(kit::Color::blackColor());
    // Only this backdrop is translucent. The white box is its sibling, not its child, and so stays
    // opaque.
    bgView_->setAlpha(0.5);
    cacheView_ = kit::View::create();
    cacheView_->setBackgroundColor(kit::Color::whiteColor());
    cacheView_->layer().setCornerRadius(4);
    // Without clipping, the square corners of the buttons at the bottom would stick out of the
    // rounded box.
    cacheView_->setClipsToBounds(true);
    imageView_ = kit::create<kit::ImageView>();
    imageView_->setImage(kit::Image::named("sellDateOk"));
    imageView_->setClipsToBounds(true);
    auto line = [](const char* text) {
        auto label = kit::create<kit::Label>();
        label->setText(text);
        label->setTextColor(kit::Color::blackColor());
        label->setFont(XQNewsLook::face("Heiti SC", 18));
        label->setTextAlignment(kit::TextAlignment::center);
        return label;
    };
    wordLabel1_ = line("已成功开启");
    wordLabel_ = line("是否加入日历提醒");
    bottomLine_ = kit::View::create();
    bottomLine_->setBackgroundColor(kSellDetailRule);
    centerLine_ = kit::View::create();
    centerLine_->setBackgroundColor(kSellDetailRule);
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    // Makes a dialog button that calls the given member function. The page is held weakly, so a
    // button the page owns does not keep it alive, and a tap after its end does nothing.
    auto button = [weak](const char* title, kit::Color colour, void (XQSellDetailViewController::*action)()) {
        auto b = kit::Button::buttonWithType(kit::Button::Type::custom);
        b->setTitle(std::string(title), kit::ControlState::normal);
        b->setTitleColor(colour, kit::ControlState::normal);
        b->titleLabel()->setFont(XQNewsLook::face("Heiti SC", 17));
        b->addTarget([weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        }, kit::ControlEvents::touchUpInside);
        return b;
    };
    cancelButton_ = button("取消", kit::Color::fromRGB255(84, 86, 94), &XQSellDetailViewController::cancel);
    okButton_ = button("好", kit::Color::fromRGB255(0, 219, 219), &XQSellDetailViewController::saveEventDate);
    alertView_->addSubview(bgView_);
    alertView_->addSubview(cacheView_);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
             imageView_, wordLabel1_, wordLabel_, bottomLine_, cancelButton_, centerLine_, okButton_})
        cacheView_->addSubview(view);
}

// Lays the dialog out from top to bottom, each part starting from the bottom edge of the one
// before, so the order of the calls matters. On a 375 wide screen the box is 325 wide, the image
// starts at (325 - 55) / 2 = 135 and ends at 25 + 55 = 80, and the first label begins at 90.
void XQSellDetailViewController::setupConstraints()
{
    kit::Size screen = sellDetailScreenSize();
    double boxWidth = screen.width - 50;
    bgView_->setFrame({0, 0, screen.width, screen.height});
    cacheView_->setFrame({25, (screen.height - kBoxHeight) / 2, boxWidth, kBoxHeight});
    imageView_->setFrame({(boxWidth - 55) / 2, 25, 55, 55});
    // Centres a label at its measured size; rounding up keeps fractional text sizes from being
    // cut.
    auto centre = [boxWidth](const std::shared_ptr<kit::Label>& label, double top) {
        kit::Size fit = label->sizeThatFits({boxWidth, 100});
        label->setFrame({(boxWidth - std::ceil(fit.width)) / 2, top, std::ceil(fit.width), std::ceil(fit.height)});
    };
    centre(wordLabel1_, imageView_->frame().maxY() + 10);
    centre(wordLabel_, wordLabel1_->frame().maxY() + 10);
    bottomLine_->setFrame({0, wordLabel_->frame().maxY() + 27, boxWidth, 0.5});
    double buttonsTop = bottomLine_->frame().maxY();
    // Leaves room for the 0.5 wide rule between the buttons: with a box of 325 each button is
    // 162.25, and 162.25 + 0.5 + 162.25 = 325.
    double buttonWidth = boxWidth * 0.5 - 0.25;
    // The buttons fill what is left of the box but are never lower than 45.
    double buttonHeight = std::max(45.0, kBoxHeight - buttonsTop);
    cancelButton_->setFrame({0, buttonsTop, buttonWidth, buttonHeight});
    centerLine_->setFrame({buttonWidth, buttonsTop, 0.5, buttonHeight});
    okButton_->setFrame({centerLine_->frame().maxX(), buttonsTop, buttonWidth, buttonHeight});
    alertView_->layoutIfNeeded();
}

// The request waits until the template has loaded, because processOriginResponse hands the data to
// a script of that page. A further load of the template asks for the first page again.
void XQSellDetailViewController::webViewDidFinishLoad(kit::WebView& webView)
{
    setPageInsets(49.5);
    requestFirstPage();
    webView.evaluateJavaScript("document.body.style.fontFamily = 'PingFangSC-Light'");
}

// --- Page messages -----------------------------------------------------------------------------------------

void XQSellDetailViewController::setupJSAction()
{
    // The handlers capture the page weakly, since they are stored in a bridge that the page itself
    // holds. Those that need the page lock it first and do nothing once it is gone.
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    auto& bridge = *bridge_;
    bridge.onAsync("sellRemind", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        if (auto self = weak.lock())
            self->sellRemind(payload, std::move(done));
    });
    bridge.onAsync("light", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        XQAnalytics::recordEventValue(kSellDetailEvent, "praise");
        std::weak_ptr<XQNewsWebPageController> inner = weak;
        // The request does not need the page to be alive, so self is not locked here; the weak
        // pointer is handed on to answerLike. Without a result it receives status 0 and a null
        // message. The message pointer refers into the result and is valid only during that call.
        ATSellLightFacade().lightsellReplyId(
            intOf(payload, "sellReplyId"), intOf(payload, "sellId"),
            [inner, done](std::shared_ptr<ATSellLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                answerLike(inner, result ? result->status : 0, result ? &result->msg : nullptr, error, done);
            });
    });
    bridge.onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            XQAnalytics::recordEventValue(kSellDetailEvent, "avatar");
            self->pushMemberPage(payload);
        }
    });
    bridge.onAsync("showSellImages", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock()) {
            XQAnalytics::recordEventValue(kSellDetailEvent, "enterICommentPhoto");
            self->showImages(imageUrls(payload), intOf(payload, "index"));
        }
    });
    bridge.onAsync("showImagesHaveTags", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        if (auto self = weak.lock())
            self->showImagesHaveTags(payload);
    });
    bridge.onAsync("replySellUser", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        kit::log::info("replySellUser:" + XQTemplatePage::cutLogText(kit::json::compact(payload)));
        // The values are copied out now, because the payload is only a reference and may be gone
        // when the delayed block runs.
        int32_t replyId = intOf(payload, "sellReplyId");
        std::string name = textOf(payload, "userName");
        kit::dispatch::after(kReplyDelay, [weak, replyId, name] {
            if (auto self = weak.lock())
                self->replyController()->replySellWithReplyId(replyId, name);
        });
    });
    bridge.onAsync("deleteReply", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        kit::log::info("deleteReply:" + XQTemplatePage::cutLogText(kit::json::compact(payload)));
        if (auto self = weak.lock())
            self->deleteReply(intOf(payload, "replyId"), std::move(done));
    });
}

// Switches the reminder on at the server, then offers the calendar entry.
void XQSellDetailViewController::sellRemind(const kit::Json& payload, Vantle::Completion done)
{
    XQAnalytics::recordEventValue(kSellDetailEvent, "startNotice");
    // The page speaks for this release only: another release's id is refused.
    if (intOf(payload, "sellId") != sellId_) {
        // The completion may be empty, so it is tested before each call.
        if (done)
            done(sellDetailAnswer(201));
        return;
    }
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    ATSellStatusFacade().statusstatus(
        1, sellId_,
        [weak, done](std::shared_ptr<ATSellStatusResult> result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self || !result)
                return;
            // A status other than 200 shows the server's message and leaves the dialog closed, so
            // the calendar is offered only for a reminder that was accepted.
            if (result->status != 200) {
                self->showMessage(result->msg);
                return;
            }
            self->show();
            if (done)
                done(sellDetailAnswer(200));
        });
}

// Keeps the reply id and the completion until the alert is answered. Only one deletion can be
// pending: a completion still waiting from an earlier request is answered with 201 before it is
// replaced.
void XQSellDetailViewController::deleteReply(int32_t replyId, Vantle::Completion done)
{
    // Asked first, as on the article page; a cancel is answered as refused.
    if (delReplyComplete_)
        delReplyComplete_(sellDetailAnswer(201));
    delReplyId_ = replyId;
    delReplyComplete_ = std::move(done);
    auto alert = kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此评论?"),
                                               std::static_pointer_cast<kit::AlertViewDelegate>(kit::sharedFrom(this)),
                                               std::string("取消"), {"确定"});
    deleteAlert_ = alert;
    alert->show();
}

void XQSellDetailViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Taken out of the member first, so that a later deletion request does not answer the same
    // completion a second time. The explicit reset is there because a moved-from object need not
    // be empty.
    auto done = std::move(delReplyComplete_);
    delReplyComplete_ = nullptr;
    // Index 1 is the confirm button, "确定"; any other index counts as a cancel.
    if (buttonIndex != 1) {
        if (done)
            done(sellDetailAnswer(201));
        return;
    }
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    // Uses the id of the loaded release, or the one the page was opened with while no release has
    // been parsed. The server's message is shown for success and failure alike, but the page is
    // told 200 only on success.
    ATSellDelReplyFacade().delReplysellReplyId(
        delReplyId_, sellModel_ ? sellModel_->sellId : sellId_,
        [weak, done](std::shared_ptr<ATSellDelReplyResult> result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            auto self = weak.lock();
            if (!self || !result)
                return;
            self->showMessage(result->msg);
            if (result->status == 200 && done)
                done(sellDetailAnswer(200));
        });
}

// --- The calendar dialog ------------------------------------------------------------------------------------

bool XQSellDetailViewController::isDialogShown() const
{
    return alertView_ && !alertView_->isHidden();
}

// The window is created in viewDidLoad, so this must not be called earlier; the same holds for
// hide().
void XQSellDetailViewController::show()
{
    alertView_->makeKeyAndVisible();
}

void XQSellDetailViewController::hide()
{
    alertView_->setHidden(true);
}

// Declines only the calendar entry. No request is sent, so the reminder switched on by sellRemind
// stays on.
void XQSellDetailViewController::cancel()
{
    XQAnalytics::recordEventValue(kSellDetailEvent, "startNoticeNo");
    hide();
}

// Builds the calendar entry, or nothing when the release time cannot be parsed. Title "A" with
// clock "2018-03-05 10" becomes "A--2018-03-05 10", starting and ending at that hour. clock1 and
// clock2 add one alarm each; one that does not parse is left out and the event is still made.
std::optional<kit::CalendarEvent> XQSellDetailViewController::reminderEvent(const ATSellModel& sell)
{
    auto start = kit::date::parse(sell.clock, kSellDetailClockPattern);
    if (!start)
        return std::nullopt;
    kit::CalendarEvent event;
    event.title = sell.title + "--" + sell.clock;
    event.startDate = *start;
    event.endDate = *start;
    for (const auto& clock : {sell.clock1, sell.clock2})
        if (auto alarm = kit::date::parse(clock, kSellDetailClockPattern))
            event.alarms.push_back(kit::CalendarAlarm::alarmWithAbsoluteDate(*alarm));
    return event;
}

void XQSellDetailViewController::saveEventDate()
{
    XQAnalytics::recordEventValue(kSellDetailEvent, "startNoticeYes");
    auto store = kit::EventStore::create();
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    // The callback holds the store, which keeps it alive until the user has answered the
    // permission prompt.
    store->requestAccessToEvents([weak, store](bool granted, std::optional<kit::Error> error) {
        // The rest changes views and reads the page's state, so it is moved to the main thread.
        kit::dispatch::main([weak, store, granted, error] {
            auto self = weak.lock();
            if (!self)
                return;
            if (error) {
                kit::log::warning("calendar: " + error->localizedDescription());
            } else if (!granted) {
                self->showMessage("不允许访问⽇历");
            } else if (self->sellModel_) {
                if (auto event = reminderEvent(*self->sellModel_)) {
                    // The default calendar can be asked for only here, after access has been
                    // granted.
                    event->calendarIdentifier = store->defaultCalendarForNewEvents().calendarIdentifier;
                    // The same release at the same time is kept once, however often "好" is tapped.
                    bool stored = false;
                    // Title and start must both agree, so another event at the same hour does not
                    // count as this release.
                    for (const auto& existing : store->eventsMatching(*event->startDate, *event->endDate))
                        stored = stored || (existing.title == event->title && existing.startDate == event->startDate);
                    kit::Error saveError;
                    // An event that is already there skips the save and reports the same success,
                    // so a repeated tap looks no different to the user.
                    if (stored || store->saveEvent(*event, &saveError))
                        self->showMessage("加入日历成功");
                    else
                        kit::log::warning("calendar: the event was not saved: " + saveError.localizedDescription());
                } else {
                    kit::log::warning("calendar: the release time does not read; no event");
                }
            }
            // Reached after errors, refusal and success alike, so the dialog does not stay open
            // over the page.
            self->hide();
        });
    });
}

// --- Paging -----------------------------------------------------------------------------------------------------

std::vector<kit::Object> XQSellDetailViewController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATSellDetailResult>();
    if (!page)
        return {};
    const ATSellDetailModel& detail = page->data;
    setLastId(detail.lastId);
    // An id of 0 marks a response without a release; the model from an earlier response is then
    // kept.
    if (detail.sell.sellId != 0)
        sellModel_ = detail.sell;
    setReplyText(detail.sell.replyCount);
    // Set once a response lists two or more entries and not cleared here by a shorter later one.
    // scrollToReply picks its target by it.
    if (detail.list.size() >= 2)
        haveReply_ = true;
    return {};
}

// Passes the response data to the page's script, which replies with its content height as text:
// "1234.5" is stored as 1234.5. Text that is not a number gives 0, which scrollToReply treats as
// not ready.
void XQSellDetailViewController::processOriginResponse(const kit::LazyJson& response)
{
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    bridge_->send("loadSellData", dataOf(response), webView().get(), [weak](const Vantle::Reply& reply) {
        if (auto self = weak.lock(); self && reply)
            self->newsContentHeight_ = std::strtof(reply->c_str(), nullptr);
    });
}

void XQSellDetailViewController::setReplyText(int32_t count)
{
    replyController()->setReplyNum(count);
}

void XQSellDetailViewController::enterShare()
{
    XQAnalytics::recordEventValue(kSellDetailEvent, "share");
    // Nothing can be shared until the release has been parsed. Its first image is used, or an
    // empty string when it has none.
    if (!sellModel_)
        return;
    std::string image = sellModel_->image.empty() ? std::string() : sellModel_->image.front();
    XQShareViewController::sharedInstance()->configShareWithSellId(sellModel_->sellId, sellModel_->title,
                                                                   sellModel_->about, image);
}

// Hands the new reply to the page and waits for its answer, the position to scroll to. Missing
// data is sent as a default Json value.
void XQSellDetailViewController::replyFinished(const std::optional<kit::Json>& data)
{
    std::weak_ptr<XQSellDetailViewController> weak = kit::sharedFrom(this);
    bridge_->send("addSellOneReply", data.value_or(kit::Json()), webView().get(), [weak](const Vantle::Reply& reply) {
        auto self = weak.lock();
        if (!self || !reply)
            return;
        // Text and pictures are cleared only after the page has answered, so they are still there
        // if it does not.
        self->replyController()->clearText();
        self->replyController()->clearPickedImages();
        // An answer of 2000 on a 667 high screen scrolls to 2000 - 667 + 48 = 1381.
        double y = std::strtod(reply->c_str(), nullptr) - sellDetailScreenSize().height + 48;
        self->webView()->scrollView()->setContentOffset({0, y}, true);
    });
}

void XQSellDetailViewController::bottomReplyButtonTaped()
{
    scrollToReply();
}

void XQSellDetailViewController::scrollToReply()
{
    // The height is not known until the page has answered loadSellData; before that the tap does
    // nothing.
    if (newsContentHeight_ <= 0)
        return;
    // With a height of 2000 and a screen of 667, a page with replies scrolls to 2000 - 333.5 =
    // 1666.5, and one without to 2000 - 667 + 150 = 1483.
    double y = haveReply_ ? newsContentHeight_ - sellDetailScreenSize().height * 0.5 : newsContentHeight_ - sellDetailScreenSize().height + 150;
    webView()->scrollView()->setContentOffset({0, y}, true);
}

void XQSellDetailViewController::tapBackButton()
{
    // Recorded before the base class handles the tap, because that call may close the page.
    XQAnalytics::recordEventValue(kSellDetailEvent, "back");
    XQNewsWebPageController::tapBackButton();
}

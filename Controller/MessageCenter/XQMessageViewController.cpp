/*
 * Runs a screen of three pages lying side by side in one scroll container, where the container's
 * horizontal offset is the sole record of which page is showing. The pages and the container are
 * built in the constructor, so an opener can pick a page before the view loads; delegates, title
 * strip and red dots are joined up in viewDidLoad. A title tap starts the target page's loading
 * and then moves the offset, and the scroll callbacks carry that movement back to the title strip.
 * Taps inside the pages come back as delegate calls, which are turned into targets and shown
 * through the navigation controller.
 */
#include "Controller/MessageCenter/XQMessageViewController.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Controller/MessageCenter/XQQuickReplyViewController.h"
#include "Model/Routes/ChatRoutes.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Log.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/WebBrowserViewController.h"

namespace {
constexpr double kTitleBarWidth = 210;
constexpr double kTitleBarHeight = 44;

// Page offsets are multiples of this width, so code that sets an offset and code that reads it
// back must both use it. Callers that divide by it check for zero first.
double centreWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// The same key must be used to give the chat dot focus and to take it away, so both places build
// it here.
std::string chatFocusKey()
{
    return std::string(XQLeanCloudKey) + XQChatInnerDotKey;
}

// An opener starts a page's loading before the centre is pushed by calling its appearance step
// (every page asks for its first page there).
struct XQPageAppearance : kit::ViewController {
    static void willAppear(kit::ViewController& page, bool animated)
    {
        // The member is named through this struct, which gives access to it even where it is
        // protected, yet the pointer has the base class's type and so applies to any page. The
        // call is still virtual, so the page's own override runs. Declaring viewWillAppear in this
        // struct would change the pointer's type and break that.
        auto step = &XQPageAppearance::viewWillAppear;
        (page.*step)(animated);
    }
};

// Page 2 when the private-chat list is a plain screen (its stand-in until it is built): the screen
// as the child of a page the container can hold.
class XQChatPageHolder final : public XQViewController {
public:
    explicit XQChatPageHolder(std::shared_ptr<kit::ViewController> chats) : chats_(std::move(chats)) {}
    void viewDidLoad() override
    {
        XQViewController::viewDidLoad();
        // The router may have given no chat screen; the holder then stays an empty page, and the
        // container still has its three pages.
        if (!chats_)
            return;
        addChildViewController(chats_);
        chats_->view()->setFrame(view()->bounds());
        // The frame above is taken once, so the mask is what keeps the chats filling the holder
        // when its size changes later.
        chats_->view()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
        view()->addSubview(chats_->view());
    }
    void viewWillAppear(bool animated) override
    {
        XQViewController::viewWillAppear(animated);
        // The chat screen gets the appearance step only once its view exists, so its own
        // appearance code does not run ahead of its viewDidLoad.
        if (chats_ && chats_->isViewLoaded())
            XQPageAppearance::willAppear(*chats_, animated);
    }

private:
    std::shared_ptr<kit::ViewController> chats_;
};

// Makes page 2 whatever the router returns: a screen that is already an XQViewController is used
// directly, and anything else, null included, is wrapped in a holder. The result is therefore
// never null.
std::shared_ptr<XQViewController> makeChatPage()
{
    auto chats = ScreenRouter::shared().make(XQChatConversListRoute{});
    if (auto page = std::dynamic_pointer_cast<XQViewController>(chats))
        return page;
    return kit::create<XQChatPageHolder>(chats);
}
} // namespace

std::shared_ptr<XQMessageViewController> XQMessageViewController::init()
{
    return kit::create<XQMessageViewController>();
}

XQMessageViewController::XQMessageViewController()
    : noticeController_(XQMessageNoticeViewController::init()), replyController_(XQMessageReplyViewController::init()),
      favController_(makeChatPage())
{
    // The order of this list fixes the page numbers. It must agree with pageAt, the titles and the
    // analytics values, which all count notices as 0, replies as 1 and chats as 2.
    mutilController_ = XQMutliViewController::makeWithViewControllers({noticeController_, replyController_, favController_});
    // The pages start below both the navigation bar and the 44-point title strip that viewDidLoad
    // places under that bar.
    KQUtil::changeOriginY(mutilController_->view(), XQTheme::navigationBarHeight + kTitleBarHeight);
}

XQMessageViewController::~XQMessageViewController()
{
    kit::log::debug("XQMessageViewController deinit.");
}

// Built on first use because openOnPage may need the strip before viewDidLoad has run. It must not
// be called from the constructor: shared_from_this works only once a shared pointer owns the
// object.
std::shared_ptr<VCTitleScrollView> XQMessageViewController::titleScrollView()
{
    if (titleScrollView_)
        return titleScrollView_;
    titleScrollView_ = VCTitleScrollView::makeWithTArray({"通知", "互动", "私信"}, XQTheme::rgbOf(XQTheme::theme));
    titleScrollView_->setTitleFont(kit::Font::systemFont(14));
    // Centres the strip: on a 375-point screen its left edge is (375 - 210) / 2 = 82.5.
    titleScrollView_->setFrame({(centreWidth() - kTitleBarWidth) / 2, 0, kTitleBarWidth, kTitleBarHeight});
    titleScrollView_->setBackgroundColor(XQTheme::background);
    titleScrollView_->setTitleDelegate(
        std::static_pointer_cast<VCTitleScrollViewDelegate>(std::static_pointer_cast<XQMessageViewController>(
            shared_from_this())));
    titleScrollView_->setIsVerticalLineHidden(false);
    return titleScrollView_;
}

void XQMessageViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("消息中心");
    mutilController_->scrollView()->setScrollEnabled(false);
    // The delegates are set here and not in the constructor, since shared_from_this needs an
    // owning shared pointer.
    auto self = std::static_pointer_cast<XQMessageViewController>(shared_from_this());
    mutilController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(self));
    noticeController_->setDelegate(std::static_pointer_cast<XQMessageNoticeViewControllerDelegate>(self));
    replyController_->setDelegate(std::static_pointer_cast<XQMessageReplyViewControllerDelegate>(self));
    // The cast fails when page 2 is the plain holder, and that page then simply gets no top
    // controller.
    if (auto chats = std::dynamic_pointer_cast<XQPageableViewController>(favController_))
        chats->setTopViewController(self);

    const double width = centreWidth();
    headerView_ = kit::View::create();
    headerView_->setFrame({0, XQTheme::navigationBarHeight, width, kTitleBarHeight});
    headerView_->setBackgroundColor(XQTheme::background);
    auto& dots = XQDotService::sharedInstance();
    officialDot_ = dots.registerDot("officialNum", 8);
    replyDot_ = dots.registerDot("trendsReplyNum", 8);
    auto chatDot = dots.chatInnerDot();
    auto line = kit::View::create();
    line->setFrame({0, 0, width, 0.5});
    line->setBackgroundColor(XQTheme::paleBlueGray);
    headerView_->addSubview(titleScrollView());
    headerView_->addSubview(officialDot_);
    headerView_->addSubview(replyDot_);
    // The chat dot comes from the shared service and may still sit in another view, so it is taken
    // out of that view before being added here.
    if (chatDot) {
        chatDot->removeFromSuperview();
        headerView_->addSubview(chatDot);
    }
    headerView_->addSubview(line);
    view()->addSubview(headerView_);
    view()->addSubview(mutilController_->view());

    auto header = headerView_;
    // Pins an 8 by 8 dot to the header. It runs after the dots have been added, because a
    // constraint between two views needs them in the same view tree. A dot the service did not
    // supply is skipped.
    auto place = [&](const std::shared_ptr<kit::View>& dot, double offset) {
        if (!dot)
            return;
        kit::makeConstraints(dot, [&](kit::ConstraintMaker& make) {
            make.width().equalTo(8.0);
            make.height().equalTo(8.0);
            make.top().equalTo(header).offset(10);
            make.left().equalTo(header).offset(offset);
        });
    };
    // Offsets are measured from the screen's centre so that the dots follow the centred titles. At
    // a width of 375 the three left edges are 128.5, 197.5 and 267.5.
    place(officialDot_, width / 2 - 59);
    place(replyDot_, width / 2 + 10);
    place(chatDot, width / 2 + 80);
}

int64_t XQMessageViewController::shownPage()
{
    const double width = centreWidth();
    if (width <= 0)
        return 0;
    // The division is cut down to a whole page: with a width of 375, an offset of 750 gives 2,
    // while 700, partway through a move, still gives 1.
    return static_cast<int64_t>(mutilController_->scrollView()->contentOffset().x / width);
}

std::shared_ptr<XQViewController> XQMessageViewController::pageAt(int64_t index) const
{
    switch (index) {
    case 0: return noticeController_;
    case 1: return replyController_;
    case 2: return favController_;
    default: return nullptr;
    }
}

void XQMessageViewController::openOnPage(int64_t page)
{
    auto shown = pageAt(page);
    // An index outside 0 to 2 leaves the offset, the titles and the loading untouched.
    if (!shown)
        return;
    mutilController_->scrollView()->setContentOffset({static_cast<double>(page) * centreWidth(), 0}, true);
    titleScrollView()->updateSelectIndex(page);
    XQPageAppearance::willAppear(*shown, true);
}

// Shared by title taps and by each appearance of the screen. It moves the chat dot's focus,
// records the page and scrolls to it, but does not load the page; titleDidSelected and openOnPage
// do that themselves.
void XQMessageViewController::selectPage(int64_t index)
{
    auto& dots = XQDotService::sharedInstance();
    dots.focusParentDot({chatFocusKey()}, index == 2);
    static const char* const kValues[] = {"notice", "reply", "fav"};
    // The check guards the array read. Page 2 is recorded as "fav" although it shows chats.
    if (index >= 0 && index <= 2) {
        XQAnalytics::recordEventValue("noticeCenter", kValues[index]);
        if (index == 2)
            dots.hiddenChatDot(XQChatInnerDotKey);
    }
    mutilController_->scrollView()->setContentOffset({static_cast<double>(index) * centreWidth(), 0}, true);
}

void XQMessageViewController::titleDidSelected(int64_t index)
{
    // A page brought on screen by its title loads as it does when an opener shows it.
    if (index != shownPage())
        if (auto page = pageAt(index))
            XQPageAppearance::willAppear(*page, true);
    selectPage(index);
}

void XQMessageViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // viewWillDisappear took the focus from the chat dot, so returning to the screen selects the
    // current page again to restore it.
    selectPage(shownPage());
}

void XQMessageViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQMessageViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    // A scroll started by code ends with this callback and not with deceleration. Swiping is off,
    // so this is how a title tap's move reaches the shared end-of-scroll work.
    scrollViewDidEndDecelerating(scrollView);
}

void XQMessageViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
    const double width = centreWidth();
    // The exact comparison holds only when the scroll has come to rest on page 2, for example 750
    // / 375; positions in between do not hide the dot.
    if (width > 0 && scrollView.contentOffset().x / width == 2)
        XQDotService::sharedInstance().hiddenChatDot(XQChatInnerDotKey);
}

void XQMessageViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    auto& dots = XQDotService::sharedInstance();
    dots.hiddenParentDot(
        {"officialNum", "trendsReplyNum", "trendsFavNum", std::string(XQLeanCloudKey) + "_chatParentDotNum", "identifyNum"});
    dots.hiddenParentDot({"trendsReplyNum", "trendsFavNum"});
    dots.hiddenChatDot("chatDotNum");
    // Undoes the focus selectPage may have given, so the chat dot is not left focused while
    // another screen is in front.
    dots.focusParentDot({chatFocusKey()}, false);
}

// --- Opening what the pages hand in --------------------------------------------------------------

void XQMessageViewController::open(const std::optional<XQMessageTarget>& target)
{
    auto navigation = navigationController();
    if (!target || !navigation)
        return;
    if (target->isWeb()) {
        kit::WebBrowserViewController::presentURL(navigation.get(), target->webUrl, true);
        return;
    }
    // The router can return nothing for a class name, in which case nothing is pushed.
    if (auto screen = ScreenRouter::shared().make(target->className, target->parameters))
        navigation->pushViewController(screen, true);
}

void XQMessageViewController::showNoticeDetail(const ATUsersNoticeModel& notice)
{
    open(XQMessageTargets::noticeTarget(notice));
}

void XQMessageViewController::showReplyDetail(const ATNoticeTrendsModel& notice)
{
    open(XQMessageTargets::replyTarget(notice));
}

void XQMessageViewController::showFavDetail(const ATNoticeTrendsModel& notice)
{
    open(XQMessageTargets::favTarget(notice));
}

void XQMessageViewController::enterMyPage(const ATUsersModel& member)
{
    open(XQMessageTargets::memberTarget(member));
}

void XQMessageViewController::enterQuickReply(const ATNoticeTrendsModel& notice)
{
    // The quick reply is built straight from the notice, so it skips the target lookup and the
    // router that the other openings use.
    if (auto navigation = navigationController())
        navigation->pushViewController(XQQuickReplyViewController::initWithNoticeModel(notice), true);
}

/*
 * Shows one report as a web page and lets that page call back into the app through a bridge of
 * named events. viewDidLoad builds the address, starts the load and registers the handlers on
 * vantle_. An event runs from the bridge to showContentImages or gotoUserInfo, whose bool becomes
 * the status the page receives. Navigation requests take another path, through
 * shouldStartLoadWithRequest, which hands the same bridge and pageUrl_ to the shared page rules.
 */
#include "Controller/Live/XQLiveReportDetailViewController.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Model/Routes/MeRoutes.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/Share/XQShareViewController.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQServerUrl.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQTemplatePage.h"

namespace {

// Used for the content inset, the indicator inset and, negated, the starting offset, so the three
// move together.
constexpr double kPageTopInset = 64;

// What the page hears back once the screen acted on its event (or could not: no navigation).
std::string eventAnswer(bool acted)
{
    // 0 covers each way of not acting: the screen is gone, there is no navigation, the address is
    // refused or no page was made.
    return XQTemplatePage::statusAnswer(acted ? 200 : 0);
}

} // namespace

std::shared_ptr<XQLiveReportDetailViewController> XQLiveReportDetailViewController::initWithSolve(
    const ATSolveModel& solve)
{
    return kit::create<XQLiveReportDetailViewController>(solve);
}

// The bridge exists from construction on, so vantle() can return a reference before viewDidLoad
// has registered any event.
XQLiveReportDetailViewController::XQLiveReportDetailViewController(ATSolveModel solve)
    : solveModel_(std::move(solve)), vantle_(std::make_unique<Vantle>())
{}

// The id is appended as plain decimal digits and needs no escaping: 42 ends the address with
// "solveId=42".
std::string XQLiveReportDetailViewController::reportPageUrl(int64_t solveId)
{
    // The report pages are the server's own (the bridge trusts its host).
    return XQServerUrl::sharedInstance().serverUrl() + "/room/solveShare?template=1&solveId=" + std::to_string(solveId);
}

// Created on first use with the bounds of that moment, which may be out of date later; viewDidLoad
// and viewDidLayoutSubviews set the frame again.
std::shared_ptr<kit::WebView> XQLiveReportDetailViewController::webView()
{
    if (!webView_)
        webView_ = kit::WebView::create(view()->bounds());
    return webView_;
}

void XQLiveReportDetailViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("报告详情");
    auto web = webView();
    web->setFrame(view()->bounds());
    // Fixed here from the model held at this moment. A later setSolveModel changes what shareTaped
    // sends, but neither this address nor the loaded page.
    pageUrl_ = reportPageUrl(solveModel_.solveId);
    if (XQTemplatePage::isHttpUrl(pageUrl_))
        web->loadRequest(kit::URLRequest::requestWithURL(pageUrl_));
    kit::EdgeInsets insets{kPageTopInset, 0, 0, 0};
    web->scrollView()->setContentInset(insets);
    web->scrollView()->setScrollIndicatorInsets(insets);
    // With a top inset of 64, an offset of 0 would put the start of the page at the view's top
    // edge; -64 rests it just below the inset.
    web->scrollView()->setContentOffset({0, -kPageTopInset});
    web->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(kit::sharedFrom(this)));
    view()->addSubview(web);

    // The tool is a member of this screen, so its action holds the screen weakly to avoid a cycle.
    std::weak_ptr<XQLiveReportDetailViewController> weak = kit::sharedFrom(this);
    navTool_ = XQNavItemTool::makeWithTarget(weak,
                                             kit::weakAction(weak, &XQLiveReportDetailViewController::shareTaped));
    navigationItem().setRightBarButtonItems(navTool_->registorLeftItem("分享", XQTheme::theme));
    setupPageEvents();
}

void XQLiveReportDetailViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    // Tests the member instead of calling webView(), so a layout pass does not create the web
    // view.
    if (webView_)
        webView_->setFrame(view()->bounds());
}

// The handlers are stored in the bridge this screen owns, hence the weak pointers. Each one
// answers on failure as well as success, provided the page passed a completion.
void XQLiveReportDetailViewController::setupPageEvents()
{
    std::weak_ptr<XQLiveReportDetailViewController> weak = kit::sharedFrom(this);
    vantle_->onAsync("showContentImages", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        bool acted = self && self->showContentImages(payload);
        if (done)
            done(eventAnswer(acted));
    });
    vantle_->onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        auto self = weak.lock();
        bool acted = self && self->gotoUserInfo(payload);
        if (done)
            done(eventAnswer(acted));
    });
}

// Both checks come before the browser is built, so a refused event shows nothing and returns
// false.
bool XQLiveReportDetailViewController::showContentImages(const kit::Json& payload)
{
    auto navigation = navigationController();
    std::string url = KQUtil::getStringElementForKey("url", payload);
    // Only a web address reaches the viewer.
    if (!navigation || !XQTemplatePage::isHttpUrl(url))
        return false;
    auto browser = VQBPhotoBrowser::initWithPhotoURLs({url}, 1);
    browser->displayActionButton = true;
    browser->displayArrowButton = false;
    browser->displayCounterLabel = true;
    browser->usePopAnimation = true;
    browser->displayDoneButton = false;
    navigation->presentViewController(browser, true);
    return true;
}

bool XQLiveReportDetailViewController::gotoUserInfo(const kit::Json& payload)
{
    auto navigation = navigationController();
    if (!navigation)
        return false;
    // The router builds the page from a route value, and a null result is reported to the page as
    // not acted on.
    auto page = ScreenRouter::shared().make(XQMyPageRoute{.userId = KQUtil::getIntElementForKey("userId", payload)});
    if (!page)
        return false;
    navigation->pushViewController(page, true);
    return true;
}

bool XQLiveReportDetailViewController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                                  kit::WebViewNavigationType type)
{
    auto navigation = navigationController();
    // The verdict is returned unchanged; the navigation controller is passed as a plain view
    // controller, or null when there is none.
    return XQTemplatePage::decideNavigation(*vantle_, webView, request, type, pageUrl_,
                                            navigation ? static_cast<kit::ViewController*>(navigation.get()) : nullptr);
}

// Reads the model at the time of the tap. For a userName of "Ana" the last argument is
// "【Ana】为我提供的购买建议". The event recorded afterwards counts the tap, not a completed share.
void XQLiveReportDetailViewController::shareTaped()
{
    XQShareViewController::sharedInstance()->configShareWithReportId(
        solveModel_.solveId, solveModel_.question, "【" + solveModel_.userInfo.userName + "】为我提供的购买建议");
    XQAnalytics::recordEventVersion2Value("live", "tapReportShare");
}

/*
 * Shows replies in a web page while the inherited pager does the fetching. viewDidLoad checks the
 * template address, starts the page load and registers the paging request; the first page of
 * replies is requested only when the template has finished loading. Each answer then takes two
 * paths: parsed rows and the cursor go to the pager, and the raw data goes over the bridge to the
 * page, which draws it. Calls from the page come back through handlers registered after each load,
 * and a reply posted in the composer is sent to the page the same way.
 */
#include "Controller/Identify/XQIdentifyReplyController.h"

#include "Model/Routes/MeRoutes.h"
#include "core/XQTheme.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Label.h"
#include "ui/XQTemplatePage.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "api/news/ATNewsAddReplyLightFacade.h"
#include "api/news/ATNewsReplyListFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Clock.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "ui/XQFooterView.h"

namespace {

bool isReplyPageHttpUrl(const std::string& url)
{
    std::string lower = kit::lowercased(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

std::shared_ptr<XQIdentifyReplyController> XQIdentifyReplyController::initWithIdentiyfId(int32_t identifyId)
{
    return kit::create<XQIdentifyReplyController>(identifyId);
}

// The bridge is created with the object and lives as long as it does, so other methods dereference
// it without a null check.
XQIdentifyReplyController::XQIdentifyReplyController(int32_t identifyId)
    : identifyId_(identifyId), bridge_(std::make_unique<Vantle>())
{}

XQIdentifyReplyController::~XQIdentifyReplyController() = default;

// Read from the configuration at every call, so a navigation decision uses the address current at
// that moment. Without a configuration model the result is empty, which fails the http check in
// viewDidLoad and ends in the failure message.
std::string XQIdentifyReplyController::templateUrl() const
{
    auto model = XQDefaultModel::sharedInstance().iniModel();
    return model ? model->newsReplyUrl : std::string();
}

// Built on first use and kept. The controller becomes delegate of both the web view and its inner
// scroll view; the second is what brings page scrolling to scrollViewDidScroll and so drives the
// paging.
std::shared_ptr<kit::WebView> XQIdentifyReplyController::webView()
{
    if (!webView_) {
        webView_ = kit::WebView::create(view()->bounds());
        webView_->setBackgroundColor(kit::Color::whiteColor());
        auto self = kit::sharedFrom(this);
        webView_->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(self));
        webView_->scrollView()->setDelegate(
            std::static_pointer_cast<kit::ScrollViewDelegate>(std::static_pointer_cast<kit::TableViewDelegate>(self)));
    }
    return webView_;
}

// Built on first use for this identify request. The composer gets this screen as a weak top
// controller, because a strong reference back would keep both alive.
std::shared_ptr<KQPostReplyViewController> XQIdentifyReplyController::replyController()
{
    if (!replyController_) {
        replyController_ = KQPostReplyViewController::initWithIdentifyId(identifyId_, 0);
        replyController_->setDelegate(
            std::static_pointer_cast<KQPostReplyViewControllerDelegate>(kit::sharedFrom(this)));
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

void XQIdentifyReplyController::viewDidLoad()
{
    // The list base pages the replies; this screen shows no table.
    XQPageableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setDonotAddRefresh(true);
    setTitle("评论");
    view()->addSubview(webView());
    view()->addSubview(replyController()->view());
    // The composer draws only its bars over the page.
    replyController()->view()->setBackgroundColor(kit::Color::clearColor());
    std::string url = templateUrl();
    if (!isReplyPageHttpUrl(url)) {
        kit::log::warning("identify replies: the template address is not http or https");
        showLoadFailure();
    } else if (!XQIdentifyDetailViewController::isBridgeOrigin(url, XQIdentifyDetailViewController::originOfUrl(url))) {
        // A page that could never talk to the app would stay empty.
        kit::log::warning("identify replies: the template's origin cannot call the app");
        showLoadFailure();
    } else {
        webView()->loadRequest(kit::URLRequest::requestWithURL(url));
    }
    // This only describes the request. webViewDidFinishLoad starts it, because data sent before
    // the template has loaded would find no page to draw it.
    registerPageationMethodClass<ATNewsReplyListFacade, ATNewsReplyListResult>(
        {{"identifyId", identifyId_}, {"lastId", ""}});
}

void XQIdentifyReplyController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // Tests the members instead of calling the getters, so a layout pass never creates the web
    // view or the composer.
    if (webView_)
        webView_->setFrame(view()->bounds());
    if (replyController_)
        replyController_->placeInHost();
}

void XQIdentifyReplyController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    replyController()->ownerWillAppear();
}

void XQIdentifyReplyController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    replyController()->ownerWillDisappear();
}

// --- Paging ------------------------------------------------------------------------------------------------

std::vector<kit::Object> XQIdentifyReplyController::parseResultList(const kit::Object& result)
{
    // An answer of another type yields no rows and leaves the cursor as it was.
    auto page = result.as<ATNewsReplyListResult>();
    if (!page)
        return {};
    // The cursor of this page becomes the starting point of the next request.
    setLastId(page->data.lastId);
    std::vector<kit::Object> rows;
    for (const auto& reply : page->data.newsReplyList)
        rows.emplace_back(std::make_shared<ATNewsReplyModel>(reply));
    return rows;
}

// The page receives the server's own "data" JSON, not the parsed rows. If the answer is no object
// or has no "data", a JSON null is sent instead.
void XQIdentifyReplyController::processOriginResponse(const kit::LazyJson& answer)
{
    const kit::Json& response = *answer;
    kit::Json data = response.is_object() && response.contains("data") ? response["data"] : kit::Json();
    bridge_->send("loadNewsReplyData", data, webView().get());
}

void XQIdentifyReplyController::requestFinished()
{
    XQTableViewController::requestFinished();
    unloadFooterView();
}

// The footer goes into the web view's scroll view, as there is no visible table to carry it;
// requestFinished takes it away again.
void XQIdentifyReplyController::setupFooterView()
{
    XQTemplatePage::placeFooterUnderPage(*footerView(), *webView()->scrollView());
}

void XQIdentifyReplyController::unloadFooterView()
{
    XQIdentifyDetailViewController::removeFooter(footerView());
}

// Empty because there are no table rows to refresh: processOriginResponse has already given the
// page its data.
void XQIdentifyReplyController::reloadData() {}

void XQIdentifyReplyController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // Scrolling reports many times during one drag. Checking for a running request first keeps the
    // same page from being asked for repeatedly, and the last test stops at the end of the list.
    if (isRequestNextPage() || isRequestFirstPage() ||
        !XQTemplatePage::isDraggedPastTheEnd(scrollView) || !hasNextPage())
        return;
    setupFooterView();
    requestNextPage();
}

// --- Web view ----------------------------------------------------------------------------------------------

bool XQIdentifyReplyController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                           kit::WebViewNavigationType type)
{
    // The shared template rules decide, given the bridge, the template address and this screen.
    return XQTemplatePage::decideNavigation(*bridge_, webView, request, type, templateUrl(), this);
}

void XQIdentifyReplyController::didFailLoadWithError(kit::WebView&, const kit::Error& error)
{
    kit::log::warning("identify replies: the template did not load: " + error.localizedDescription());
    showLoadFailure();
}

void XQIdentifyReplyController::showLoadFailure()
{
    // The label is created once and reused; later failures only place and show it again.
    if (!loadFailureLabel_) {
        loadFailureLabel_ = kit::Label::create();
        loadFailureLabel_->setText("页面加载失败，请稍后再试");
        loadFailureLabel_->setFont(kit::Font::systemFont(15));
        loadFailureLabel_->setTextColor(XQTheme::lightGrayText);
        loadFailureLabel_->setTextAlignment(kit::TextAlignment::center);
        view()->addSubview(loadFailureLabel_);
    }
    kit::Rect bounds = view()->bounds();
    // Centres a strip 40 high: in a view 600 high it runs from 280 to 320.
    loadFailureLabel_->setFrame({0, bounds.size.height / 2 - 20, bounds.size.width, 40});
    loadFailureLabel_->setHidden(false);
    view()->bringSubviewToFront(loadFailureLabel_);
}

void XQIdentifyReplyController::webViewDidFinishLoad(kit::WebView& webView)
{
    // A load that succeeds after a failed one must take the old message off the page.
    if (loadFailureLabel_)
        loadFailureLabel_->setHidden(true);
    requestFirstPage();
    kit::EdgeInsets insets{64, 0, 49, 0};
    webView.scrollView()->setContentInset(insets);
    webView.scrollView()->setScrollIndicatorInsets(insets);
    // A page resting at the top moves to offset -64, so its first line starts below the inset. One
    // already scrolled to 200 stays there.
    if (webView.scrollView()->contentOffset().y <= 0)
        webView.scrollView()->setContentOffset({0, -insets.top});
    registerPageHandlers();
}

// Hands the new reply to the page, or a JSON null when there is none, then scrolls to the top. The
// top is minus the inset, not 0, or the first 64 points would stay under it.
void XQIdentifyReplyController::replyFinished(const std::optional<kit::Json>& data)
{
    bridge_->send("addNewsReply", data.value_or(kit::Json()), webView().get());
    auto scroll = webView()->scrollView();
    scroll->setContentOffset({0, -scroll->contentInset().top}, true);
}

void XQIdentifyReplyController::registerPageHandlers()
{
    // Registered again on every finished load: the earlier registrations go first.
    for (const char* type : {"showImages", "zan", "gotoUserInfo", "replyUser"})
        bridge_->off(type);
    // The handlers are stored in the bridge, which this controller owns, so a strong capture would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<XQIdentifyReplyController> weak = kit::sharedFrom(this);
    bridge_->onAsync("showImages", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        kit::log::info("showImages:" + XQTemplatePage::cutLogText(
                                           kit::json::compact(payload), XQIdentifyDetailViewController::kLogLimit));
        auto images = KQUtil::getElementForKey("images", payload);
        if (!images || !images->is_array())
            return;
        std::vector<std::string> urls;
        for (const auto& image : *images)
            if (image.is_string() && isReplyPageHttpUrl(image.get<std::string>()))
                urls.push_back(image.get<std::string>());
        // With no usable address left, no browser is opened.
        if (urls.empty())
            return;
        auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 0);
        browser->displayActionButton = true;
        browser->displayArrowButton = true;
        browser->displayCounterLabel = true;
        browser->usePopAnimation = true;
        browser->displayDoneButton = false;
        // A negative index would become a huge number as size_t, so -1 is raised to 0.
        browser->setInitialPageIndex(static_cast<size_t>(std::max(0, KQUtil::getIntElementForKey("index", payload))));
        self->presentViewController(browser, true);
    });
    // The handlers below are for members only. Login is read at each finished load, and since all
    // four names were cleared above, a reload after logging out leaves just "showImages".
    if (!KQUserManager::sharedInstance().isLogin())
        return;
    bridge_->onAsync("zan", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion done) {
        std::weak_ptr<XQIdentifyReplyController> inner = weak;
        ATNewsAddReplyLightFacade().addReplyLightnewsReplyId(
            KQUtil::getIntElementForKey("newsReplyId", payload), KQUtil::getIntElementForKey("newsId", payload),
            [inner, done](std::shared_ptr<ATNewsAddReplyLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
                int64_t status = result ? result->status : 0;
                // The message needs a living screen, while the page's completion below is called
                // either way.
                if (auto self = inner.lock(); self && status != 200) {
                    std::string message = result ? result->msg : (error ? error->localizedDescription() : "");
                    if (!message.empty())
                        KQUtil::showText(message, self->view());
                }
                // The page hears what the server said (0 when it could not be reached), so a
                // refused like is never counted.
                done("{status:" + std::to_string(status) + "}");
            });
    });
    bridge_->onAsync("gotoUserInfo", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto navigation = self->navigationController())
            navigation->pushViewController(
                ScreenRouter::shared().make(XQMyPageRoute{.userId = KQUtil::getIntElementForKey("userId", payload)}),
                true);
    });
    bridge_->onAsync("replyUser", [weak](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        // Both values are copied out now, because the block runs 0.4 seconds later, when the
        // payload reference may no longer be valid.
        int32_t replyId = KQUtil::getIntElementForKey("newsReplyId", payload);
        std::string name = KQUtil::getStringElementForKey("userName", payload);
        // The composer is an identify one: its identify reply carries the reply id to
        // /identify/reply, where a news reply would send it nowhere.
        kit::RunLoop::main().schedule(kit::Clock::now() + kReplyDelay, [weak, replyId, name] {
            // The screen may have been closed during the delay; then nothing happens.
            if (auto self = weak.lock())
                self->replyController()->replyIdentifyWithReplyId(replyId, name);
        });
    });
}

/*
 * Backs the template-drawn pages with a web view, a comment composer, paging at the end of the
 * page and ways to open pictures and other screens. The web view and the composer are built on
 * first use and take this object as their delegate, so navigation and scrolling come back here. A
 * drag past the end runs from scrollViewDidScroll into nextPageOnDrag, which places the footer and
 * asks the next page; requestFinished removes the footer and lets the next drag ask again. Picture
 * lists from page messages are cut down to http(s) addresses before the viewer opens.
 */
#include "Controller/News/XQNewsWebPageController.h"

#include <algorithm>

#include "Model/Routes/MeRoutes.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "api/trend/ATImageModel.h"
#include "core/KQUtilJson.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Log.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQFooterView.h"
#include "ui/XQTemplatePage.h"

XQNewsWebPageController::XQNewsWebPageController() : bridge_(std::make_unique<Vantle>()) {}

// Builds the web view on the first call and returns the same one afterwards. Code that must not
// create it, such as viewDidLayoutSubviews, tests webView_ instead.
std::shared_ptr<kit::WebView> XQNewsWebPageController::webView()
{
    if (!webView_) {
        webView_ = kit::WebView::create(view()->bounds());
        webView_->setBackgroundColor(kit::Color::whiteColor());
        auto self = kit::sharedFrom(this);
        webView_->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(self));
        // The inner scroll view needs its own delegate, or a drag would not reach
        // scrollViewDidScroll and paging would stop. The cast names the path to ScrollViewDelegate
        // that runs through TableViewDelegate.
        webView_->scrollView()->setDelegate(
            std::static_pointer_cast<kit::ScrollViewDelegate>(std::static_pointer_cast<kit::TableViewDelegate>(self)));
    }
    return webView_;
}

std::shared_ptr<KQPostReplyViewController> XQNewsWebPageController::replyController()
{
    if (!replyController_) {
        replyController_ = makeReplyController();
        replyController_->setDelegate(
            std::static_pointer_cast<KQPostReplyViewControllerDelegate>(kit::sharedFrom(this)));
        // This screen owns the composer, so the composer gets a weak pointer back.
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

void XQNewsWebPageController::loadTemplate()
{
    std::string url = templateUrl();
    if (XQTemplatePage::isHttpUrl(url))
        webView()->loadRequest(kit::URLRequest::requestWithURL(url));
    else
        kit::log::warning("template page: the template address is not http or https");
}

void XQNewsWebPageController::setPageInsets(double bottom)
{
    kit::EdgeInsets insets{64, 0, bottom, 0};
    auto scroll = webView()->scrollView();
    scroll->setContentInset(insets);
    scroll->setScrollIndicatorInsets(insets);
    // New insets do not move a page already in place. One resting at the top goes from offset 0 to
    // -64, so its first lines start below the top inset; one scrolled to 200 stays where the
    // reader left it.
    if (scroll->contentOffset().y <= 0)
        scroll->setContentOffset({0, -insets.top});
}

void XQNewsWebPageController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    if (webView_)
        webView_->setFrame(view()->bounds());
    if (replyController_)
        replyController_->placeInHost();
}

bool XQNewsWebPageController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                         kit::WebViewNavigationType type)
{
    return XQTemplatePage::decideNavigation(*bridge_, webView, request, type, templateUrl(), this);
}

void XQNewsWebPageController::requestFinished()
{
    XQTableViewController::requestFinished();
    unloadFooterView();
    // Reopens the gate that scrollViewDidScroll closes. Without this, a page that asks one at a
    // time would stop paging after its first drag.
    isRequest_ = false;
}

void XQNewsWebPageController::setupFooterView()
{
    XQTemplatePage::placeFooterUnderPage(*footerView(), *webView()->scrollView());
}

void XQNewsWebPageController::unloadFooterView()
{
    XQTemplatePage::removeFooter(footerView());
}

// Returns true only when this call asked a page; the caller relies on that to set isRequest_.
bool XQNewsWebPageController::nextPageOnDrag(kit::ScrollView& scrollView)
{
    if (isRequestNextPage() || isRequestFirstPage() || !XQTemplatePage::isDraggedPastTheEnd(scrollView) ||
        !hasNextPage())
        return false;
    // The footer goes in before the request, because requestFinished is what takes it out again.
    setupFooterView();
    requestNextPage();
    return true;
}

void XQNewsWebPageController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // With asksOnePageAtATime_ off, isRequest_ stays false and only the checks in nextPageOnDrag
    // hold back repeated requests.
    if (asksOnePageAtATime_ && isRequest_)
        return;
    if (nextPageOnDrag(scrollView) && asksOnePageAtATime_)
        isRequest_ = true;
}

int32_t XQNewsWebPageController::intOf(const kit::Json& payload, const char* key)
{
    return KQUtil::getIntElementForKey(key, payload);
}

std::string XQNewsWebPageController::textOf(const kit::Json& payload, const char* key)
{
    return KQUtil::getStringElementForKey(key, payload);
}

// Returns "data" whatever its type, so a caller expecting an object still has to check for one.
kit::Json XQNewsWebPageController::dataOf(const kit::LazyJson& answer)
{
    const kit::Json& response = *answer;
    return response.is_object() && response.contains("data") ? response["data"] : kit::Json();
}

std::vector<std::string> XQNewsWebPageController::imageUrls(const kit::Json& payload)
{
    std::vector<std::string> urls;
    auto images = KQUtil::getElementForKey("images", payload);
    if (!images || !images->is_array())
        return urls;
    // Entries that fail the test are left out and the rest close up: of three entries with a bad
    // second one, the third ends at index 1.
    for (const auto& image : *images)
        if (image.is_string() && XQTemplatePage::isHttpUrl(image.get<std::string>()))
            urls.push_back(image.get<std::string>());
    return urls;
}

void XQNewsWebPageController::showImages(const std::vector<std::string>& urls, int32_t index)
{
    if (urls.empty())
        return;
    auto browser = VQBPhotoBrowser::initWithPhotoURLs(urls, 0);
    browser->displayActionButton = true;
    browser->displayArrowButton = true;
    browser->displayCounterLabel = true;
    browser->usePopAnimation = true;
    browser->displayDoneButton = false;
    browser->setInitialPageIndex(static_cast<size_t>(std::max(0, index)));
    presentViewController(browser, true);
}

// Here "images" is a string that itself holds a JSON array, so it is parsed a second time. A
// missing value, another type or a list with no usable record opens nothing.
void XQNewsWebPageController::showImagesHaveTags(const kit::Json& payload)
{
    auto text = KQUtil::getElementForKey("images", payload);
    if (!text || !text->is_string())
        return;
    auto list = KQUtil::parseStringToJson(text->get<std::string>());
    if (!list || !list->is_array())
        return;
    // Only web addresses reach the viewer.
    kit::Json pictures = kit::Json::array();
    // The whole record is kept, not just its "url", so its other fields reach the viewer too.
    for (const auto& record : *list)
        if (record.is_object() && XQTemplatePage::isHttpUrl(KQUtil::getStringElementForKey("url", record)))
            pictures.push_back(record);
    if (pictures.empty())
        return;
    auto browser = VQBPhotoBrowser::initWithPhotoTagJson(pictures, 1);
    browser->displayActionButton = true;
    browser->displayArrowButton = true;
    browser->displayCounterLabel = true;
    browser->usePopAnimation = true;
    browser->displayDoneButton = false;
    browser->setInitialPageIndex(static_cast<size_t>(std::max(0, intOf(payload, "index"))));
    presentViewController(browser, true);
}

void XQNewsWebPageController::pushScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

void XQNewsWebPageController::pushMemberPage(const kit::Json& payload)
{
    pushScreen(ScreenRouter::shared().make(XQMyPageRoute{.userId = intOf(payload, "userId")}));
}

void XQNewsWebPageController::showMessage(const std::string& message)
{
    if (!message.empty())
        KQUtil::showText(message, view());
}

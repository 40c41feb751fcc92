#include "ui/XQWebViewController.h"

#include "Model/Routes/IdentifyRoutes.h"
#include "api/AppSettings.h"
#include "core/ScreenRouter.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQWebViewStandIns.h"

namespace {

constexpr double kTopBarsHeight = 64;

XQWebViewController::ShareH5Handler& shareH5Handler()
{
    static XQWebViewController::ShareH5Handler handler;
    return handler;
}

// A text field of a page's payload; absent when missing, empty or null.
std::string payloadText(const kit::Json& payload, const char* key)
{
    if (!payload.is_object())
        return {};
    auto it = payload.find(key);
    if (it == payload.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

} // namespace

void XQWebViewController::setShareH5Handler(ShareH5Handler handler)
{
    shareH5Handler() = std::move(handler);
}

std::shared_ptr<XQWebViewController> XQWebViewController::makeWithUrl(std::string url, std::string title)
{
    return kit::create<XQWebViewController>(std::move(url), std::move(title));
}

XQWebViewController::XQWebViewController(std::string url, std::string title)
    : url_(std::move(url)), title_(std::move(title)), bridge_(std::make_unique<Vantle>())
{}

XQWebViewController::~XQWebViewController() = default;

bool XQWebViewController::isLoadableUrl(const std::string& url)
{
    size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = kit::lowercased(std::string_view(url).substr(0, colon));
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3;
}

std::shared_ptr<kit::WebView> XQWebViewController::webView()
{
    if (webView_)
        return webView_;
    kit::Rect frame = view()->bounds();
    frame.origin.y = kTopBarsHeight;
    webView_ = kit::WebView::create(frame);
    webView_->setBackgroundColor(kit::Color::whiteColor());
    webView_->setDelegate(kit::sharedFrom(this));
    return webView_;
}

void XQWebViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle(title_);
    view()->addSubview(webView());
    // Only web pages load here: an address of another scheme (a file, a script) leaves the page
    // blank, as an address that is not a URL does.
    if (isLoadableUrl(url_))
        webView()->loadRequest(kit::URLRequest::requestWithURL(url_));
    else
        kit::log::warning("web screen: refused to load an address that is not http or https");
    kit::ProgressHUD::showHUDAddedTo(view(), true);
    registerEvents();
}

void XQWebViewController::registerEvents()
{
    std::weak_ptr<XQWebViewController> weak = kit::sharedFrom(this);
    bridge_->on("log", [](const kit::Json& payload) { kit::log::info("log:" + kit::json::compact(payload)); });
    bridge_->onAsync("gotoAPPStore", [](kit::WebView*, const kit::Json&, Vantle::Completion) {
        kit::Application::sharedApplication().openURL(AppSettings::shared().appStorePageUrl());
    });
    bridge_->onAsync("identifyNoviceMustSee", [weak](kit::WebView*, const kit::Json&, Vantle::Completion) {
        auto self = weak.lock();
        if (!self)
            return;
        auto navigation = self->navigationController();
        if (!navigation)
            return;
        // The identify folder registers the real tips screen; until it does, the stand-in shows.
        auto tips = ScreenRouter::shared().make(XQIdentifyCheatsRoute{});
        navigation->pushViewController(tips ? tips : kit::create<XQIdentifyCheatsStandIn>(), true);
    });
    bridge_->onAsync("shareH5", [](kit::WebView*, const kit::Json& payload, Vantle::Completion) {
        auto share = shareH5Handler(); // a copy: the handler may replace itself
        if (share)
            share(payloadText(payload, "url"), payloadText(payload, "title"), payloadText(payload, "content"),
                  payloadText(payload, "image"));
    });
}

bool XQWebViewController::shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                                     kit::WebViewNavigationType)
{
    // The bridge takes its own addresses (and answers only pages of trusted hosts).
    if (!bridge_->webView(&webView, request.url))
        return false;
    return isLoadableUrl(request.url);
}

void XQWebViewController::webViewDidFinishLoad(kit::WebView& webView)
{
    kit::ProgressHUD::hideHUDForView(view(), true);
    kit::EdgeInsets insets{0, 0, kTopBarsHeight, 0};
    webView.scrollView()->setContentInset(insets);
    webView.scrollView()->setScrollIndicatorInsets(insets);
}

void XQWebViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation)
        return;
    preViewControllerTranslucent = navigation->navigationBar()->isTranslucent();
    translucentBarOwner_ = navigation;
    navigation->navigationBar()->setTranslucent(true);
}

void XQWebViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // A popped screen is already off its navigation controller's stack here, so the bar is found
    // through the controller remembered when the screen appeared.
    auto navigation = translucentBarOwner_.lock();
    translucentBarOwner_.reset();
    if (navigation)
        navigation->navigationBar()->setTranslucent(preViewControllerTranslucent);
}

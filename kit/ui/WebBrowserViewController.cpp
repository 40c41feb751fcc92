/*
 * Shows one address in a web view under a navigation bar with done, back, forward and reload
 * buttons. The address is stored at construction and used only when the view first loads:
 * viewDidLoad builds the web view and the buttons, wires them together, then starts the request.
 * From then on the web view's state changes and its load callbacks all end in updateItems, which
 * copies the page's history state and title to the bar.
 */
#include "kit/ui/WebBrowserViewController.h"

#include <algorithm>

#include "kit/base/Create.h"
#include "kit/base/Log.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"

namespace kit {

namespace {
// The navigation bar and the status bar above the page.
constexpr double kBrowserTopBars = 64;
} // namespace

std::shared_ptr<WebBrowserViewController> WebBrowserViewController::makeWithURL(std::string url)
{
    return kit::create<WebBrowserViewController>(std::move(url));
}

std::shared_ptr<WebBrowserViewController> WebBrowserViewController::presentURL(ViewController* presenter,
                                                                               std::string url, bool animated)
{
    if (!presenter)
        return nullptr;
    auto browser = makeWithURL(std::move(url));
    auto navigation = NavigationController::makeWithRootViewController(browser);
    presenter->presentViewController(navigation, animated);
    // A non-null result does not prove the browser is on screen: presentViewController may refuse,
    // and the browser is returned all the same.
    return browser;
}

WebBrowserViewController::WebBrowserViewController(std::string url) : url_(std::move(url)) {}

void WebBrowserViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    webView_ = WebView::create();
    webView_->setDelegate(std::static_pointer_cast<WebViewDelegate>(kit::sharedFrom(this)));
    view()->addSubview(webView_);

    // The controller owns the items and the web view, which hold these closures, so a strong
    // capture would form a cycle and keep the controller alive.
    std::weak_ptr<WebBrowserViewController> weak = kit::sharedFrom(this);
    doneItem_ = BarButtonItem::makeWithBarButtonSystemItem(BarButtonItem::SystemItem::done, [weak] {
        if (auto self = weak.lock())
            self->dismissViewController(true);
    });
    backItem_ = BarButtonItem::makeWithTitle("‹", BarButtonItem::Style::plain, [weak] {
        // The history is asked again at the tap, so the action does not rely on the button's last
        // enabled state.
        if (auto self = weak.lock(); self && self->webView_->canGoBack())
            self->webView_->goBack();
    });
    forwardItem_ = BarButtonItem::makeWithTitle("›", BarButtonItem::Style::plain, [weak] {
        if (auto self = weak.lock(); self && self->webView_->canGoForward())
            self->webView_->goForward();
    });
    reloadItem_ = BarButtonItem::makeWithBarButtonSystemItem(BarButtonItem::SystemItem::refresh, [weak] {
        if (auto self = weak.lock())
            self->webView_->reload();
    });
    navigationItem().setLeftBarButtonItems({doneItem_});
    // Right items run from the right edge: reload outermost, then forward, then back.
    navigationItem().setRightBarButtonItems({reloadItem_, forwardItem_, backItem_});
    // Hooked up only after the items exist, because updateItems checks webView_ alone before it
    // uses backItem_ and forwardItem_.
    webView_->onStateChange = [weak] {
        if (auto self = weak.lock())
            self->updateItems();
    };
    updateItems();
    if (WebEngine::isLoadableURL(url_))
        webView_->loadRequest(URLRequest::requestWithURL(url_));
    else
        log::warning("browser: refused to load an address that is not http or https");
}

void WebBrowserViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    Rect b = view()->bounds();
    // A view 568 high gives a page 504 high starting at 64; one shorter than 64 gives height 0,
    // not a negative one.
    webView_->setFrame({0, kBrowserTopBars, b.size.width, std::max(0.0, b.size.height - kBrowserTopBars)});
}

void WebBrowserViewController::updateItems()
{
    // Null until viewDidLoad has run, and the public delegate methods can be called before that.
    if (!webView_)
        return;
    backItem_->setEnabled(webView_->canGoBack());
    forwardItem_->setEnabled(webView_->canGoForward());
    std::string title = webView_->title();
    if (title != this->title())
        setTitle(title);
}

void WebBrowserViewController::webViewDidFinishLoad(WebView& webView)
{
    (void)webView;
    updateItems();
}

void WebBrowserViewController::didFailLoadWithError(WebView& webView, const Error& error)
{
    (void)webView;
    log::info("browser: the page did not load: " + error.description);
    updateItems();
}

} // namespace kit

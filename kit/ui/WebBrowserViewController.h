#pragma once

#include <memory>
#include <string>

#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"

namespace kit {

class BarButtonItem;

// The ready-made in-app browser: one address in a web view, with back, forward and reload in the
// navigation bar and Done to close it. presentURL shows it modally inside a navigation controller
// of its own. Only http and https addresses load (the web view's rule); the page's own links stay
// inside the browser.
class WebBrowserViewController : public ViewController, public WebViewDelegate {
public:
    static std::shared_ptr<WebBrowserViewController> makeWithURL(std::string url);
    // Presents a browser on `url` over `presenter`, wrapped in a new navigation controller; answers
    // the browser (null when `presenter` is null).
    static std::shared_ptr<WebBrowserViewController> presentURL(ViewController* presenter, std::string url,
                                                                bool animated = true);

    const std::string& url() const { return url_; }
    std::shared_ptr<WebView> webView() const { return webView_; }
    std::shared_ptr<BarButtonItem> backItem() const { return backItem_; }
    std::shared_ptr<BarButtonItem> forwardItem() const { return forwardItem_; }
    std::shared_ptr<BarButtonItem> reloadItem() const { return reloadItem_; }
    std::shared_ptr<BarButtonItem> doneItem() const { return doneItem_; }

    void webViewDidFinishLoad(WebView& webView) override;
    void didFailLoadWithError(WebView& webView, const Error& error) override;

protected:
    friend class Creation;
    explicit WebBrowserViewController(std::string url);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void updateItems();

    std::string url_;
    std::shared_ptr<WebView> webView_;
    std::shared_ptr<BarButtonItem> backItem_, forwardItem_, reloadItem_, doneItem_;
};

} // namespace kit

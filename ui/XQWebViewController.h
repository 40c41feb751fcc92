#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Vantle.h"
#include "kit/ui/WebView.h"
#include "ui/XQViewController.h"

namespace kit {
class NavigationController;
}

// One web page of the product inside the application, under the common navigation bar. The page
// talks to the application through its own `Vantle` bridge, which answers four events: "log",
// "gotoAPPStore", "identifyNoviceMustSee" and "shareH5". Only http and https addresses load; the
// bridge answers pages of trusted hosts only.
class XQWebViewController final : public XQViewController, public kit::WebViewDelegate {
public:
    // What "shareH5" does with the page's url, title, content and picture address. The share
    // feature installs it at start-up; with none installed the event does nothing.
    using ShareH5Handler = std::function<void(const std::string& url, const std::string& title,
                                              const std::string& content, const std::string& imageUrl)>;
    static void setShareH5Handler(ShareH5Handler handler);

    static std::shared_ptr<XQWebViewController> makeWithUrl(std::string url, std::string title);
    ~XQWebViewController() override;

    const std::string& url() const { return url_; }
    const std::string& webTitle() const { return title_; }
    Vantle& bridge() { return *bridge_; }

    // Made on first use: the view's bounds from y 64 down, white, with this screen as delegate.
    std::shared_ptr<kit::WebView> webView();
    void setWebView(std::shared_ptr<kit::WebView> webView) { webView_ = std::move(webView); }

    // Whether the screen loads `url` at all: http and https addresses only.
    static bool isLoadableUrl(const std::string& url);

    // --- Web view delegate -----------------------------------------------------------------------
    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;

protected:
    friend class kit::Creation;
    XQWebViewController(std::string url, std::string title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void registerEvents();

    std::string url_;
    std::string title_;
    std::unique_ptr<Vantle> bridge_;
    bool preViewControllerTranslucent = true;
    std::weak_ptr<kit::NavigationController> translucentBarOwner_;
    std::shared_ptr<kit::WebView> webView_;
};

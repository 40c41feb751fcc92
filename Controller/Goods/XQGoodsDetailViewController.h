#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class NavigationController;
} // namespace kit
class Vantle;
class XQActionSheetView;

// A goods page served as web content: the configuration's goods-detail template with the goods id
// appended, a page event ("gotoDetail") that opens the trend, news, post and identify pages, a
// button to change the goods picture, and a top bar that fades in as the page scrolls. Only the
// template origin's top frame may call the app; a tapped link opens the in-app browser.
class XQGoodsDetailViewController final : public XQViewController,
                                          public kit::WebViewDelegate,
                                          public kit::ScrollViewDelegate {
public:
    // The span over which the bar fades in: 200 pt less the navigation bar's 64.
    static constexpr double kBarFadeSpan = 136;

    static std::shared_ptr<XQGoodsDetailViewController> initWithGoodsId(int64_t goodsId, std::optional<std::string> title);
    ~XQGoodsDetailViewController() override;

    const std::shared_ptr<kit::WebView>& webView();
    int64_t goodsId() const { return goodsId_; }
    const std::optional<std::string>& goodsTitle() const { return goodsTitle_; }
    const std::shared_ptr<Vantle>& vantle() const { return vantle_; }
    const std::shared_ptr<XQActionSheetView>& actionSheet();
    const std::shared_ptr<kit::Button>& editButton();
    // The address loaded: the template text followed by the id; none without a template.
    std::optional<std::string> pageUrl() const;

    void topBackTaped();
    void tapBackButton() override { topBackTaped(); }
    void editPhotoTaped();
    // The page event: opens the page of {"id", "type"} and answers {status:200}; a type it does not
    // know, an id missing or below 1, or no navigation to push on: nothing opens, {status:201}.
    void gotoDetail(const kit::Json& payload, const std::function<void(const std::optional<std::string>&)>& completion);

    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQGoodsDetailViewController(int64_t goodsId, std::optional<std::string> title);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupWebView();
    void setupTopBar();

    std::shared_ptr<kit::WebView> webView_;
    int64_t goodsId_ = 0;
    std::optional<std::string> goodsTitle_;
    std::shared_ptr<Vantle> vantle_;
    std::shared_ptr<XQActionSheetView> actionSheet_;
    std::shared_ptr<kit::Button> editButton_;
    std::string loadedUrl_;
    // The stack the page shows in: a popped page has already left it when it hears it disappears.
    std::weak_ptr<kit::NavigationController> shownIn_;
};

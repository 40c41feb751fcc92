#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Compose/KQPostReplyViewController.h"
#include "core/Vantle.h"
#include "kit/ui/WebView.h"
#include "ui/XQTableViewController.h"

// What the four pages of this feature drawn by a configured web template share (the article, its
// replies, a release and its replies): a web view in place of the table, the screen's own bridge,
// the one navigation rule of template pages, the comment composer at the bottom, the load-more
// footer under the page, the picture viewer and the pushes of other features' screens by name.
// The list base is used for paging only.
class XQNewsWebPageController : public XQTableViewController,
                                public kit::WebViewDelegate,
                                public KQPostReplyViewControllerDelegate {
public:
    static constexpr double kReplyDelay = 0.4;

    Vantle& bridge() { return *bridge_; }
    std::shared_ptr<kit::WebView> webView();
    std::shared_ptr<KQPostReplyViewController> replyController();

    // The template's address from the configuration.
    virtual std::string templateUrl() const = 0;

    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;

    // --- Paging under the page ---------------------------------------------------------------------
    // A next page asked by a drag is on its way (kept by the replies pages, which ask one at a time).
    bool isRequest() const { return isRequest_; }
    void requestFinished() override;
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override {}
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // The picture viewer over addresses, or over the pictures-with-tags text of a page message.
    void showImages(const std::vector<std::string>& urls, int32_t index);
    void showImagesHaveTags(const kit::Json& payload);
    static std::vector<std::string> imageUrls(const kit::Json& payload);
    static int32_t intOf(const kit::Json& payload, const char* key);
    static std::string textOf(const kit::Json& payload, const char* key);
    // The `data` object of a raw answer (null when it has none).
    static kit::Json dataOf(const kit::LazyJson& response);
    // Pushes a screen of another feature the router made (nothing when none is registered).
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);
    // The member page of a page message's "userId".
    void pushMemberPage(const kit::Json& payload);
    void showMessage(const std::string& message);

protected:
    friend class kit::Creation;
    XQNewsWebPageController();

    // Makes the composer (news or release replies).
    virtual std::shared_ptr<KQPostReplyViewController> makeReplyController() = 0;
    // Loads the template into the web view (an address that is not http(s) loads nothing).
    void loadTemplate();
    // Content and indicator insets of the page once the template loaded.
    void setPageInsets(double bottom);
    void viewDidLayoutSubviews() override;
    // Whether a drag past the end asks the next page while one is in flight.
    bool nextPageOnDrag(kit::ScrollView& scrollView);
    // The replies pages: a drag asks no next page until the one it asked has come.
    void setAsksOnePageAtATime(bool value) { asksOnePageAtATime_ = value; }

    std::unique_ptr<Vantle> bridge_;
    std::shared_ptr<kit::WebView> webView_;
    std::shared_ptr<KQPostReplyViewController> replyController_;

private:
    bool asksOnePageAtATime_ = false;
    bool isRequest_ = false;
};

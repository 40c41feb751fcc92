#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Compose/KQPostReplyViewController.h"
#include "core/Vantle.h"
#include "kit/ui/Label.h"
#include "kit/ui/WebView.h"
#include "ui/XQTableViewController.h"

// The replies of one identify request as a web page titled "评论": the configuration's news reply
// template in a web view, fed each page of /news/replyList (for the request) through the screen's
// own bridge, with the comment composer at the bottom. The list base is used for paging only. The
// bridge answers only the top frame of the template's origin; links tapped in the page open the
// in-app browser, and no other origin loads in place.
class XQIdentifyReplyController final : public XQTableViewController,
                                        public kit::WebViewDelegate,
                                        public KQPostReplyViewControllerDelegate {
public:
    static constexpr int32_t kReplyPageLimit = 20;
    static constexpr double kReplyDelay = 0.4;

    static std::shared_ptr<XQIdentifyReplyController> initWithIdentiyfId(int32_t identifyId);
    ~XQIdentifyReplyController() override;

    int32_t identifyId() const { return identifyId_; }
    Vantle& bridge() { return *bridge_; }
    std::shared_ptr<kit::WebView> webView();
    std::shared_ptr<KQPostReplyViewController> replyController();

    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void didFailLoadWithError(kit::WebView& webView, const kit::Error& error) override;
    // The message shown in place of a template that cannot load or cannot talk to the app; none
    // while the page works.
    std::shared_ptr<kit::Label> loadFailureLabel() const { return loadFailureLabel_; }
    void replyFinished(const std::optional<kit::Json>& data) override;

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void requestFinished() override;
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    explicit XQIdentifyReplyController(int32_t identifyId);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void registerPageHandlers();
    std::string templateUrl() const;

    int32_t identifyId_ = 0;
    std::unique_ptr<Vantle> bridge_;
    std::shared_ptr<kit::WebView> webView_;
    std::shared_ptr<kit::Label> loadFailureLabel_;
    void showLoadFailure();
    std::shared_ptr<KQPostReplyViewController> replyController_;
};

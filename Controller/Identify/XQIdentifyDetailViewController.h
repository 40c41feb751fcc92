#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Identify/XQIdentifyViewControllerDelegate.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "api/identify/ATIdentifyDetailModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "core/Vantle.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/WebView.h"
#include "ui/XQTableViewController.h"

namespace kit {
class AlertView;
class Button;
class ImageView;
class Label;
class Window;
} // namespace kit
class XQActionSheetView;
class XQFooterView;

// One identify request as its web page: the configuration's identify template is loaded into a
// web view, each page of /identify/detail (limit 200) is handed to the page unchanged, and the page
// calls back through the screen's own bridge for pictures, likes, replies, deletion, sharing, member
// and goods pages and questioning a verdict. The list base is used for paging only (no table). The
// bridge answers only the top frame of the template's origin (https, or http on a loopback host);
// no other origin loads in place, and links tapped in the page open the in-app browser.
class XQIdentifyDetailViewController final : public XQTableViewController,
                                             public kit::WebViewDelegate,
                                             public KQPostReplyViewControllerDelegate,
                                             public XQIdentifyViewControllerDelegate {
public:
    static constexpr int32_t kDetailPageLimit = 200;
    static constexpr double kReplyDelay = 0.4;
    static constexpr double kBottomInset = 49.5;
    // The longest "log" payload written to the console, in bytes.
    static constexpr size_t kLogLimit = 512;

    static std::shared_ptr<XQIdentifyDetailViewController> initWithIdentifyModel(const ATIdentifyModel& model);
    // From its route: the request's record, or else its identifyId alone; null without an id.
    static std::shared_ptr<XQIdentifyDetailViewController> initWithRoute(const XQIdentifyDetailRoute& route);
    // Registers this screen's route with the screen router.
    static void registerScreens();
    ~XQIdentifyDetailViewController() override;

    const ATIdentifyModel& identifyModel() const { return identifyModel_; }
    const std::optional<ATIdentifyDetailModel>& identifyDetailModel() const { return identifyDetailModel_; }
    Vantle& bridge() { return *bridge_; }
    double contentHeight() const { return contentHeight_; }
    bool needScroll() const { return needScroll_; }
    bool haveReply() const { return haveReply_; }
    uint32_t identifyType() const { return identifyType_; }
    const std::vector<std::string>& quesitonList() const { return quesitonList_; }

    std::shared_ptr<kit::WebView> webView();
    std::shared_ptr<KQPostReplyViewController> replyController();
    std::shared_ptr<kit::Button> operateButton();
    std::shared_ptr<kit::Label> userNameLabel();
    std::shared_ptr<kit::Label> timeLabel();
    // The hint overlay's window (made on first use).
    std::shared_ptr<kit::Window> alertView();
    std::shared_ptr<XQActionSheetView> actionSheetView() const { return actionSheetView_; }
    // The latest alert this screen showed (the reminder's).
    std::shared_ptr<kit::AlertView> lastAlert() const { return lastAlert_.lock(); }

    // Whether the viewer is the asker (a guest never is).
    bool isOwner() const;
    // The request whose state and asker decide the operate button: the fetched detail once the first
    // page came (a list's model may be out of date, and a request opened by id has no state), else
    // the model the opener handed in.
    const ATIdentifyModel& operateModel() const;
    void updateOperateButton();
    void operateButtonTaped();
    void scrollToReply();
    void avatarTaped();

    // The origin ("scheme://host[:port]") of an address; "" when it has none.
    static std::string originOfUrl(const std::string& url);
    // The text cut to at most `bytes` at a character boundary, for logging page payloads.
    static std::string cutLogText(const std::string& text, size_t bytes);
    // Whether a page of `origin` may call the bridge for the template at `templateUrl`: the same
    // origin, over https, or over http on a loopback host.
    static bool isBridgeOrigin(const std::string& templateUrl, const std::string& origin);
    // Paging a web page's replies (this page and the reply page): the footer sits under the page's
    // content in the web view's scroll view, and a drag that shows past the end asks the next page.
    static void placeFooterUnderPage(XQFooterView& footer, kit::ScrollView& scroll);
    static void removeFooter(const std::shared_ptr<XQFooterView>& footer);
    static bool isDraggedPastTheEnd(const kit::ScrollView& scroll);

    // --- Web view ---------------------------------------------------------------------------------
    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void didFailLoadWithError(kit::WebView& webView, const kit::Error& error) override;
    // The message shown in place of a template that cannot load or cannot talk to the app; none
    // while the page works.
    std::shared_ptr<kit::Label> loadFailureLabel() const { return loadFailureLabel_; }

    // --- Composer and forms -----------------------------------------------------------------------
    void replyFinished(const std::optional<kit::Json>& data) override;
    void bottomReplyButtonTaped() override;
    void dismissed(uint32_t formKind, int32_t identifyId) override;
    void identifyResultsQuestionedOK(const kit::Json& userInfo);

    // --- Paging -----------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void requestFinished() override;
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    explicit XQIdentifyDetailViewController(ATIdentifyModel model);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupNavigationBar();
    void registerPageHandlers();
    void showHintOverlay();
    void hideHintOverlay();
    void showImages(const std::vector<std::string>& urls, int32_t index, std::vector<ATImageModel> models);
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);
    std::string templateUrl() const;

    ATIdentifyModel identifyModel_;
    std::optional<ATIdentifyDetailModel> identifyDetailModel_;
    std::unique_ptr<Vantle> bridge_;
    double contentHeight_ = 0;
    bool needScroll_ = false;
    bool haveReply_ = false;
    uint32_t identifyType_ = 0;
    std::vector<std::string> quesitonList_;
    std::shared_ptr<kit::WebView> webView_;
    std::shared_ptr<kit::Label> loadFailureLabel_;
    void showLoadFailure();
    std::shared_ptr<KQPostReplyViewController> replyController_;
    std::shared_ptr<kit::Button> operateButton_;
    std::shared_ptr<kit::ImageView> headerImageView_;
    std::shared_ptr<kit::ImageView> vipImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Window> alertView_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
    std::weak_ptr<kit::AlertView> lastAlert_;
    kit::ObserverToken questionedToken_;
};

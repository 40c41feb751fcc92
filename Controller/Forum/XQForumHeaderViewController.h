#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQUserAvatorView.h"
#include "api/forum/ATForumModel.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"

class Vantle;
namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

// Hears what the web header of an activity topic asks its page to open.
class XQForumHeaderViewControllerDelegate {
public:
    virtual ~XQForumHeaderViewControllerDelegate() = default;
    virtual void enterMyPage() = 0;
    virtual void showImage(const std::string& url, const std::shared_ptr<kit::View>& view) = 0;
    virtual void showWebView(const std::string& url) = 0;
    virtual void jumpOtherController(const std::string& type, int64_t jumpId) = 0;
    virtual void showPhotoBrowser(const std::vector<std::string>& urls, int64_t index) = 0;
    virtual void closeHeader() = 0;
};

// The header of an activity topic: the author row (68 pt), the configured header template in a web
// view fed with the topic's title and activity text, and the share bar (55 pt) with " 收起" and its
// bobbing arrow. Its view is as wide as the screen and as tall as the screen less 64 pt.
//
// The page may call the app ("gotoDetailFromNews", "showContentImages", "log") only from the top
// frame of the template's own origin; a content jump needs a known kind and an id of 1 or more,
// pictures need http(s) addresses, and a tapped http(s) link goes to the delegate while the header's
// page itself never navigates away.
class XQForumHeaderViewController final : public kit::ViewController,
                                          public kit::WebViewDelegate,
                                          public XQUserAvatorViewDelegate {
public:
    // The kinds of content the page may ask to open.
    static bool isKnownJumpType(const std::string& type);
    // The longest text of a "log" event that reaches the device log (bytes).
    static constexpr size_t kLogLimit = 512;

    static std::shared_ptr<XQForumHeaderViewController> initWithModel(const ATForumModel& model);
    ~XQForumHeaderViewController() override;

    std::weak_ptr<XQForumHeaderViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQForumHeaderViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const ATForumModel& forumModel() const { return forumModel_; }
    bool isFinishLoad() const { return isFinishLoad_; }
    Vantle& vantle() { return *vantle_; }
    std::shared_ptr<XQUserAvatorView> headerImageView();
    std::shared_ptr<kit::Label> userNameLabel();
    std::shared_ptr<kit::Label> createTimeLabel();
    std::shared_ptr<kit::Label> readLabel();
    std::shared_ptr<kit::Label> postsLabel();
    std::shared_ptr<kit::WebView> webView();
    std::shared_ptr<kit::View> shareView();
    std::shared_ptr<kit::Button> closeButton();
    std::shared_ptr<kit::ImageView> closeArrow();
    std::shared_ptr<kit::View> line();
    std::shared_ptr<kit::Button> weichatButton();
    std::shared_ptr<kit::Button> momentButton();
    std::shared_ptr<kit::Button> sinaButton();
    std::shared_ptr<kit::Button> qqButton();

    // Starts the arrow's endless bobbing between y 23 and 20 (0.5 s each way).
    void closeArrowAnimation();
    void shareTaped(const std::shared_ptr<kit::Button>& button);
    void closeHeader();

    // Whether a bridge call may come from this page: its top frame shows the template's origin.
    bool acceptsBridgeCallFrom(const std::string& pageUrl, bool topFrame) const;
    // The navigation decision with what the engine tells of the asking frame (tests pass it
    // directly; the web view's own question goes through here too).
    bool decideNavigation(kit::WebView& webView, const std::string& url, kit::WebViewNavigationType type,
                          const std::string& pageUrl, bool topFrame);

    // kit::WebViewDelegate
    bool shouldStartLoadWithRequest(kit::WebView& webView, const kit::URLRequest& request,
                                    kit::WebViewNavigationType type) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    // XQUserAvatorViewDelegate
    void enterMyPage(const ATUsersModel& userInfo) override;

protected:
    friend class kit::Creation;
    explicit XQForumHeaderViewController(ATForumModel model);
    void viewDidLoad() override;

private:
    // The template address the web view loaded; empty before (or without) a load.
    std::string loadedTemplateUrl_;
    void setupWebView();
    void setUPConstraints();
    void registerEvents();
    void share(int64_t target, std::shared_ptr<kit::Image> thumbnail);

    std::weak_ptr<XQForumHeaderViewControllerDelegate> delegate_;
    std::shared_ptr<XQUserAvatorView> headerImageView_;
    std::shared_ptr<kit::Label> userNameLabel_;
    std::shared_ptr<kit::Label> createTimeLabel_;
    std::shared_ptr<kit::Label> readLabel_;
    std::shared_ptr<kit::Label> postsLabel_;
    std::shared_ptr<kit::WebView> webView_;
    std::shared_ptr<Vantle> vantle_;
    std::shared_ptr<kit::View> shareView_;
    std::shared_ptr<kit::Button> closeButton_;
    std::shared_ptr<kit::ImageView> closeArrow_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Button> weichatButton_;
    std::shared_ptr<kit::Button> momentButton_;
    std::shared_ptr<kit::Button> sinaButton_;
    std::shared_ptr<kit::Button> qqButton_;
    ATForumModel forumModel_;
    bool isFinishLoad_ = false;
    bool sharing_ = false;
};

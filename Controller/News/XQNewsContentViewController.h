/*
 * Declares the article screen and the state that its web page, its requests and its native
 * controls share. An instance starts from a record that may hold little more than an id;
 * newsModel_, replyCount_ and isCollect_ are then filled from the responses. The two heights come
 * from the page itself and steer scrolling. Deleting a reply and collecting each span several
 * calls, so their pending data lives in fields between the tap and the answer.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Tools/LoginGate/XQLoginFragmentController.h"
#include "Controller/News/XQNewsWebPageController.h"
#include "Model/Routes/NewsRoutes.h"
#include "api/news/ATNewsModel.h"
#include "kit/ui/AlertView.h"

namespace kit {
class Button;
}


// One news article: the configuration's news template in a web view, fed each page of /news/body
// (limit 20, "isWifi", the "lastId" cursor) through the screen's bridge; the template's messages
// (pictures, likes, deleting a reply, members, goods and linked items, likes of linked posts and
// trends, all replies) are carried out natively. Share and collect buttons in the navigation bar,
// the comment composer at the bottom; a guest sees the login panel instead and gets only the
// picture handlers.
class XQNewsContentViewController final : public XQNewsWebPageController,
                                          public XQLoginFragmentControllerDelegate,
                                          public kit::AlertViewDelegate,
                                          public XQNewsContentDelegateTarget {
public:
    static constexpr int32_t kPageLimit = 20;
    // Serves both as the panel's height and as the page's bottom inset for a guest, so changing it
    // keeps the two in step.
    static constexpr double kGuestPanelHeight = 115;
    // Seconds for one of the three steps of the bounce, not for the whole of it.
    static constexpr double kCollectBounce = 0.15;

    static std::shared_ptr<XQNewsContentViewController> initWithNewsModel(const ATNewsModel& model);
    static std::shared_ptr<XQNewsContentViewController> initWithNewsModel(const ATNewsModel& model, bool guestView);
    static std::shared_ptr<XQNewsContentViewController> initWithNewsId(int32_t newsId);
    // From its route: the article's record, else its newsId; nothing without an id.
    static std::shared_ptr<XQNewsContentViewController> initWithRoute(const XQNewsContentRoute& route);

    const ATNewsModel& newsModel() const { return newsModel_; }
    int32_t newsId() const { return newsModel_.newsId; }
    bool isGuest() const { return isGuest_; }
    bool isCollect() const { return isCollect_; }
    float newsContentHeight() const { return newsContentHeight_; }
    float hotReplyHeight() const { return hotReplyHeight_; }
    int32_t replyCount() const { return replyCount_; }
    void setDelegate(std::weak_ptr<XQNewsContentViewControllerDelegate> delegate) override
    {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<kit::Button>& favButton() const { return favButton_; }
    const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<kit::Button>& shareWeiboButton() const { return shareWeiboButton_; }
    const std::shared_ptr<kit::Button>& shareWeixinButton() const { return shareWeixinButton_; }
    std::shared_ptr<kit::Button> replyLayer();
    std::shared_ptr<XQLoginFragmentController> loginFragmentController();
    // Gives null once the alert is gone, because the screen holds it only weakly.
    std::shared_ptr<kit::AlertView> deleteAlert() const { return deleteAlert_.lock(); }

    void collectNews();
    void enterShare();
    void shareWeixin();
    void shareWeibo();
    void enterReply();
    void enterReplyAndShowkeyboard();
    void scrollToReply();
    void setReplyText(int32_t count);

    std::string templateUrl() const override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void tapBackButton() override;
    void replyFinished(const std::optional<kit::Json>& data) override;
    void bottomReplyButtonTaped() override;
    void pushLoginViewController() override;
    void pushTavuLoginController() override;
    void pushRegisterViewController() override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    // Reached through kit::create by way of the friend declaration, so an instance is owned by a
    // shared_ptr before viewDidLoad and the others call sharedFrom(this). Guest mode is fixed
    // here, as nothing in the class changes it later.
    XQNewsContentViewController(ATNewsModel model, bool guest) : newsModel_(std::move(model)), isGuest_(guest) {}
    std::shared_ptr<KQPostReplyViewController> makeReplyController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupSubviews();
    void setupJSAction();
    void setupNavigationBar();
    void setComposerShown(bool shown);
    void bounceFavButton();
    // target carries an XQShareTarget value as a plain integer, which is cast back when the
    // picture has loaded.
    void shareTo(int64_t target, const char* analytics);
    void deleteReply(int32_t replyId, Vantle::Completion done);
    void openLinkedItem(const kit::Json& payload);
    void favLinkedItem(const kit::Json& payload, Vantle::Completion done);

    ATNewsModel newsModel_;
    // The scroll offset beyond which a drag hides the composer, not the height of the article. It
    // stays 0 until the template has answered the first data.
    float newsContentHeight_ = 0;
    // Reported by the page through its hotReplyHeight message; 0 means not known yet.
    float hotReplyHeight_ = 0;
    bool isGuest_ = false;
    bool isCollect_ = false;
    // Valid together with delReplyComplete_, from the question until a button of the alert is
    // tapped.
    int32_t delReplyId_ = 0;
    // A pending answer owed to the page. Whoever replaces or takes it must see that the old one is
    // not simply dropped, or the page is left waiting.
    Vantle::Completion delReplyComplete_;
    int32_t replyCount_ = 0;
    // Held weakly, so the screen does not keep its delegate alive; it is locked just before use.
    std::weak_ptr<XQNewsContentViewControllerDelegate> delegate_;
    // Stays null unless loginFragmentController() is called, and layout relies on testing it.
    std::shared_ptr<XQLoginFragmentController> loginFragmentController_;
    std::shared_ptr<kit::Button> replyLayer_;
    std::shared_ptr<kit::Button> shareWeiboButton_;
    std::shared_ptr<kit::Button> shareWeixinButton_;
    std::shared_ptr<kit::Button> favButton_;
    std::shared_ptr<kit::Button> shareButton_;
    std::weak_ptr<kit::AlertView> deleteAlert_;
    // Raised with every tap on the collect button by a logged-in member. An answer counts only if
    // it carries the current value, which is how answers to earlier taps are told apart.
    uint64_t collectSerial_ = 0;
};

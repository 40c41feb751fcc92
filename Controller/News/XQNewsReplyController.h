/*
 * Declares a reply screen that is a web page and an alert delegate at once: the page starts a
 * deletion, the alert decides it, and the private fields carry the request between the two.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Controller/News/XQNewsWebPageController.h"
#include "kit/ui/AlertView.h"

// "全部评论": all replies of one article, drawn by the configuration's news reply template and fed
// each page of /news/replyList (limit 200). Members like, answer and delete replies from the page.
class XQNewsReplyController final : public XQNewsWebPageController, public kit::AlertViewDelegate {
public:
    static constexpr int32_t kPageLimit = 200;

    static std::shared_ptr<XQNewsReplyController> initWithNewsId(int32_t newsId, int32_t replyCount, bool showKeybord);

    int32_t newsId() const { return newsId_; }
    int32_t replyCount() const { return replyCount_; }
    bool showKeyboard() const { return showKeyboard_; }
    // Null before the first deletion and again once the alert is gone.
    std::shared_ptr<kit::AlertView> deleteAlert() const { return deleteAlert_.lock(); }

    std::string templateUrl() const override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;
    void tapBackButton() override;
    void replyFinished(const std::optional<kit::Json>& data) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    XQNewsReplyController(int32_t newsId, int32_t replyCount, bool showKeyboard)
        : newsId_(newsId), replyCount_(replyCount), showKeyboard_(showKeyboard)
    {
        setAsksOnePageAtATime(true);
    }
    std::shared_ptr<KQPostReplyViewController> makeReplyController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void registerPageHandlers();

    int32_t newsId_ = 0;
    int32_t replyCount_ = 0;
    // Read at every viewDidAppear and never changed, so returning to the screen opens the keyboard
    // again.
    bool showKeyboard_ = false;
    // Set at the first finished load, so a reload does not register the handlers twice.
    bool handlersRegistered_ = false;
    // Has meaning only while delReplyComplete_ is set.
    int32_t delReplyId_ = 0;
    // The page's pending answer; empty when no deletion awaits the member's choice.
    Vantle::Completion delReplyComplete_;
    // Weak, so the controller does not prolong the alert's life.
    std::weak_ptr<kit::AlertView> deleteAlert_;
};

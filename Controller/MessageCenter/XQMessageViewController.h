#pragma once

#include <memory>

#include "Controller/MessageCenter/XQMessageFavViewController.h"
#include "Controller/MessageCenter/XQMessageNoticeViewController.h"
#include "Controller/MessageCenter/XQMessageReplyViewController.h"
#include "View/News/VCTitleScrollView.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

struct XQMessageTarget;

// The message centre, "消息中心": the notices, replies and private-chat pages side by side under
// the titles "通知", "互动" and "私信", changed by a title tap only (no swiping). The page shown is the
// container's offset over the screen width; openers set it before the push (openOnPage). It keeps
// red dots on the titles, records the page shown on each appearance and title tap, hides the
// message dots whenever it goes out of view, and opens what its pages hand it.
class XQMessageViewController final : public XQViewController,
                                      public VCTitleScrollViewDelegate,
                                      public XQMutliViewControllerDelegate,
                                      public XQMessageNoticeViewControllerDelegate,
                                      public XQMessageReplyViewControllerDelegate,
                                      public XQMessageFavViewControllerDelegate {
public:
    static std::shared_ptr<XQMessageViewController> init();
    ~XQMessageViewController() override;

    std::shared_ptr<VCTitleScrollView> titleScrollView();
    const std::shared_ptr<XQMessageNoticeViewController>& noticeController() const { return noticeController_; }
    const std::shared_ptr<XQMessageReplyViewController>& replyController() const { return replyController_; }
    // Page 2, the private-chat list (the name is kept although it holds chats).
    const std::shared_ptr<XQViewController>& favController() const { return favController_; }
    const std::shared_ptr<XQMutliViewController>& mutilController() const { return mutilController_; }
    const std::shared_ptr<kit::View>& headerView() const { return headerView_; }
    const std::shared_ptr<kit::View>& officialDot() const { return officialDot_; }
    const std::shared_ptr<kit::View>& replyDot() const { return replyDot_; }

    // The page under the container's offset (0, 1 or 2).
    int64_t shownPage();
    // What the openers do before pushing: the offset, the title and the page's loading.
    void openOnPage(int64_t page);

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

    void showNoticeDetail(const ATUsersNoticeModel& notice) override;
    void showReplyDetail(const ATNoticeTrendsModel& notice) override;
    void showFavDetail(const ATNoticeTrendsModel& notice) override;
    void enterMyPage(const ATUsersModel& member) override;
    void enterQuickReply(const ATNoticeTrendsModel& notice) override;

protected:
    friend class kit::Creation;
    XQMessageViewController();
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void selectPage(int64_t index);
    void open(const std::optional<XQMessageTarget>& target);
    std::shared_ptr<XQViewController> pageAt(int64_t index) const;

    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    std::shared_ptr<XQMessageNoticeViewController> noticeController_;
    std::shared_ptr<XQMessageReplyViewController> replyController_;
    std::shared_ptr<XQViewController> favController_;
    std::shared_ptr<XQMutliViewController> mutilController_;
    std::shared_ptr<kit::View> headerView_;
    std::shared_ptr<kit::View> officialDot_;
    std::shared_ptr<kit::View> replyDot_;
};

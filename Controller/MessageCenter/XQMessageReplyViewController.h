#pragma once

#include <memory>
#include <string>

#include "Controller/MessageCenter/XQMessageListPage.h"
#include "View/MessageCenter/XQMessageQuickReplyCell.h"
#include "View/MessageCenter/XQMessageReplyCell.h"

// The host of the replies page.
class XQMessageReplyViewControllerDelegate {
public:
    virtual ~XQMessageReplyViewControllerDelegate() = default;
    virtual void showReplyDetail(const ATNoticeTrendsModel& notice) = 0;
    virtual void enterMyPage(const ATUsersModel& member) = 0;
    virtual void enterQuickReply(const ATNoticeTrendsModel& notice) = 0;
};

// Page 1 of the message centre: reply and mention notices from GET /notice/trendsReply. A notice
// whose target can be answered in place (canQuickReply) shows as XQMessageQuickReplyCell, every
// other as XQMessageReplyCell; each tap is recorded ("noticeCenter") before the host hears it.
class XQMessageReplyViewController final : public XQMessageListPage,
                                           public XQMessageReplyCellDelegate,
                                           public XQMessageQuickReplyCellDelegate {
public:
    static std::shared_ptr<XQMessageReplyViewController> init();

    // Whether the notice gets the quick-reply cell.
    static bool canQuickReply(const ATNoticeTrendsModel& notice);

    std::weak_ptr<XQMessageReplyViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageReplyViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string favCellIdent = "XQMessageReplyViewCell";
    const std::string favCellIdentForHeight = "XQMessageReplyViewCellForHeight";
    const std::string replyCellIdent = "XQMessageQuickReplyViewCell";
    const std::string replyCellIdentForHeight = "XQMessageQuickReplyViewCellForHeight";

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void enterMyPage(const ATUsersModel& userInfo) override;
    void enterDetail(const ATNoticeTrendsModel& notice) override;
    void enterQuikReply(const ATNoticeTrendsModel& notice) override;

protected:
    friend class kit::Creation;
    XQMessageReplyViewController() : XQMessageListPage("XQMessageReplyViewController") {}
    void viewDidLoad() override;

private:
    std::weak_ptr<XQMessageReplyViewControllerDelegate> delegate_;
};

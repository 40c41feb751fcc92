#pragma once

#include <memory>

#include "Controller/MessageCenter/XQMessageListPage.h"
#include "api/users/ATUsersNoticeModel.h"

// The host of the notices page: opens what a tapped notice names.
class XQMessageNoticeViewControllerDelegate {
public:
    virtual ~XQMessageNoticeViewControllerDelegate() = default;
    virtual void showNoticeDetail(const ATUsersNoticeModel& notice) = 0;
};

// Page 0 of the message centre: the member's official and new-follower notices from GET
// /notice/officials, paged by "lastId" and kept by their first page. Official notices show as
// XQMessageNoticeCell, new followers (type 1) as XQMessageNoticeFollowCell; a row tap goes to the host.
class XQMessageNoticeViewController final : public XQMessageListPage {
public:
    static constexpr const char* kCellIdentifier = "XQMessageNoticeViewCell";

    static std::shared_ptr<XQMessageNoticeViewController> init();

    std::weak_ptr<XQMessageNoticeViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageNoticeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMessageNoticeViewController() : XQMessageListPage("XQMessageNoticeViewController") {}
    void viewDidLoad() override;

private:
    std::weak_ptr<XQMessageNoticeViewControllerDelegate> delegate_;
};

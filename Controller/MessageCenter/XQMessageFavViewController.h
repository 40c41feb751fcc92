#pragma once

#include <memory>
#include <string>

#include "Controller/MessageCenter/XQMessageListPage.h"
#include "View/MessageCenter/XQMessageReplyCell.h"

// The host of the likes page.
class XQMessageFavViewControllerDelegate {
public:
    virtual ~XQMessageFavViewControllerDelegate() = default;
    virtual void showFavDetail(const ATNoticeTrendsModel& notice) = 0;
    virtual void enterMyPage(const ATUsersModel& member) = 0;
};

// A likes page for the message centre's host protocol: like notices from GET /notice/trendsFav in
// 80-point rows, each notice's text rewritten into its sentence ("喜欢 我的动态" and the like)
// before the row is filled in its like form. No screen opens it; a host makes it and sets itself
// as the delegate.
class XQMessageFavViewController final : public XQMessageListPage, public XQMessageReplyCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "XQMessageFavViewCell";
    static constexpr double kRowHeight = 80;

    static std::shared_ptr<XQMessageFavViewController> init();

    // The sentence a like row shows for the notice.
    static std::string favSentence(const ATNoticeTrendsModel& notice);

    std::weak_ptr<XQMessageFavViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMessageFavViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void enterMyPage(const ATUsersModel& userInfo) override;
    void enterDetail(const ATNoticeTrendsModel& notice) override;

protected:
    friend class kit::Creation;
    XQMessageFavViewController() : XQMessageListPage("XQMessageFavViewController") {}
    void viewDidLoad() override;

private:
    std::weak_ptr<XQMessageFavViewControllerDelegate> delegate_;
};

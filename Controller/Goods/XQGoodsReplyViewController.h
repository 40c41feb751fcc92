#pragma once

#include <memory>

#include "Controller/Goods/XQGoodsDetailSubViewController.h"
#include "View/Goods/XQGoodsReplyCell.h"
#include "kit/base/NotificationCenter.h"

// The reviews tab ("点评") of a goods page: the item's reviews, each measured once and kept on the
// review; a row opens the review's page, its reply icon opens it ready for a reply, the avatar
// the writer's page, and the delete button asks "确定删除此评论" before it deletes. A review
// published anywhere ("kNotificationScoreFinished") reloads the tab from its first page.
class XQGoodsReplyViewController final : public XQGoodsDetailSubViewController, public XQGoodsReplyCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "XQGoodsReplyCellIdent";
    static constexpr const char* kHeightIdentifier = "XQGoodsReplyCellIdentHeight";
    static constexpr const char* kEmptyText = "点击\"点评\"对该物品点评吧!";

    static std::shared_ptr<XQGoodsReplyViewController> initWithGoodsId(int32_t goodsId);

    XQGoodsDetailType detailType() const override { return XQGoodsDetailType::reply; }
    const std::shared_ptr<ATScoreModel>& tmpModel() const { return tmpModel_; }

    void scoreFinished();
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void deleteScore(const std::shared_ptr<ATScoreModel>& model) override;
    void enterMyPage(const ATUsersModel& userInfo) override;
    void replyTaped(XQGoodsReplyCell& cell) override;

protected:
    friend class kit::Creation;
    explicit XQGoodsReplyViewController(int32_t goodsId) : XQGoodsDetailSubViewController(goodsId) {}
    void viewDidLoad() override;

private:
    void confirmDelete();
    void openDetail(const std::shared_ptr<ATScoreModel>& score, bool replyMode);

    std::shared_ptr<ATScoreModel> tmpModel_;
    kit::ObserverToken scoreToken_;
};

#pragma once

#include <memory>
#include <optional>

#include "Tools/Compose/KQPostReplyViewController.h"
#include "View/Goods/XQGoodsReplyCell.h"
#include "View/Goods/XQScoreReplyCell.h"
#include "api/goods/ATScoreModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

// The page of one goods review ("评论"): the review on top and its replies below (GET
// /goods/reply, whose every page also brings the review's current copy), with the comment
// composer at the bottom. A member replies to the review or to a reply, likes, copies, reports or
// deletes a reply, deletes the review (after "确定删除此评论", then the page leaves) and opens
// any writer's page. With replyMode the keyboard comes up whenever the page shows.
class XQGoodsReplyDetailController final : public XQTableViewController,
                                           public KQPostReplyViewControllerDelegate,
                                           public XQScoreReplyCellDelegate,
                                           public XQGoodsReplyCellDelegate {
public:
    static constexpr const char* kScroeCellIdent = "XQScroeCellIdent";
    static constexpr const char* kScoreReplyCellIdent = "scoreReplyCellIdent";
    static constexpr const char* kScroeHeightIdent = "XQScroeHeightident";
    static constexpr const char* kScoreReplyIdent = "scoreReplyIdent";
    static constexpr double kSectionHeaderHeight = 33;

    static std::shared_ptr<XQGoodsReplyDetailController> initWithScroeModel(const ATScoreModel& scoreModel,
                                                                            bool replyMode);

    const std::shared_ptr<ATScoreModel>& scoreModel() const { return scoreModel_; }
    bool replyMode() const { return replyMode_; }
    void setReplyMode(bool value) { replyMode_ = value; }
    std::shared_ptr<KQPostReplyViewController> replyController();
    // The class name and the review id: each review keeps its own cached replies.
    std::string cacheFileName() override;

    void reportSuccussRespond();
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // The composer published a reply.
    void replyScoreFinished(const std::shared_ptr<ATGoodsScoreReplyModel>& reply) override;
    // Reply rows and the review row.
    void enterMyPage(const ATUsersModel& userInfo) override;
    void deleteReply(const std::shared_ptr<ATGoodsScoreReplyModel>& reply) override;
    void scoreReplyCell(XQScoreReplyCell& cell, const std::shared_ptr<ATGoodsScoreReplyModel>& reply) override;
    void replyUser(XQScoreReplyCell& cell) override;
    bool isOwner() override { return false; }
    void deleteScore(const std::shared_ptr<ATScoreModel>& model) override;
    void replyTaped(XQGoodsReplyCell& cell) override;

protected:
    friend class kit::Creation;
    XQGoodsReplyDetailController(const ATScoreModel& scoreModel, bool replyMode);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ATGoodsScoreReplyModel> replyAt(int64_t row);
    void replyToReply(const std::shared_ptr<ATGoodsScoreReplyModel>& reply);
    void sendDeleteScore();

    std::shared_ptr<ATScoreModel> scoreModel_;
    bool replyMode_ = false;
    std::shared_ptr<KQPostReplyViewController> replyController_;
    kit::ObserverToken reportToken_;
};

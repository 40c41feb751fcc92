#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Publish/XQPublishBaseViewController.h"
#include "Controller/Publish/XQPublishCallVoteController.h"
#include "Controller/Publish/XQPublishVoteModuleView.h"

// The last step of composing a picture trend: the common publish screen with the vote block between
// the pictures and "标识物品", and the goods item named on the preview linked first. "发布" needs a
// picture and at most 500 characters, then hands the trend (pictures, the vote as a JSON array of
// its options, text, goods, mentioned ids) to the trends home, closes the compose flow and posts
// "kNotificationPublishTaped". Without a trends home nothing is handed over and the screen stays
// with everything the member entered.
class XQPublishTrendsViewController final : public XQPublishBaseViewController,
                                            public XQPublishVoteModuleViewDelegate,
                                            public XQPublishCallVoteControllerDelegate {
public:
    static constexpr size_t kMaxCharacters = 500;

    static std::shared_ptr<XQPublishTrendsViewController> initWithModelArray(
        std::vector<std::shared_ptr<XQTagImageModel>> images, std::optional<ATGoodsModel> firstGoods);

    const std::optional<ATGoodsModel>& firstGoodsModel() const { return firstGoodsModel_; }
    const std::shared_ptr<XQPublishVoteModuleView>& voteModule() const { return voteModule_; }

    void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                         const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override;
    double scrollHeight() override;
    void publishVoteModuleViewWillCallVote() override;
    void publishCallVoteControllerDidSave(const std::vector<std::string>& options) override;

protected:
    friend class kit::Creation;
    XQPublishTrendsViewController(std::vector<std::shared_ptr<XQTagImageModel>> images,
                                  std::optional<ATGoodsModel> firstGoods);
    void setup() override;
    void viewDidLoad() override;
    void setupSubviews() override;

private:
    std::vector<std::shared_ptr<XQTagImageModel>> startImages_;
    std::optional<ATGoodsModel> firstGoodsModel_;
    std::shared_ptr<XQPublishVoteModuleView> voteModule_;
};

#pragma once

#include <memory>

#include "Model/Routes/GoodsRoutes.h"
#include "View/News/VCTitleScrollView.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQTableViewController.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
}

// A member's goods under the titles "标识", "关注" and "点评" (marked, wanted, owned), each a goods
// list of the goods feature with the member's total beside its title. Titled "我的物品" for the
// logged-in member, "TA的物品" otherwise; on the own page the lists change by the titles only.
class XQPersonalGoodsViewController final : public XQViewController,
                                            public VCTitleScrollViewDelegate,
                                            public XQMutliViewControllerDelegate,
                                            public XQGoodsListViewControllerDelegate {
public:
    static constexpr double kSelectAreaWidth = 270;
    static constexpr double kSelectAreaHeight = 44;

    static std::shared_ptr<XQPersonalGoodsViewController> initWithUserInfo(const ATUsersModel& userInfo,
                                                                           const ATMyTotalModel& myTotal);
    // Makes the screen reachable by name: "userInfo" (a member record), optionally "myTotal".
    static void registerScreens();

    const ATUsersModel& userInfo() const { return userInfo_; }
    // The lists of kind 0, 1 and 2 (null when the goods feature is not there).
    const std::shared_ptr<XQTableViewController>& linkController() const { return lists_[0]; }
    const std::shared_ptr<XQTableViewController>& wantController() const { return lists_[1]; }
    const std::shared_ptr<XQTableViewController>& ownedController() const { return lists_[2]; }
    const std::shared_ptr<XQMutliViewController>& multiController() const { return multiController_; }
    std::shared_ptr<VCTitleScrollView> titleScrollView();
    std::shared_ptr<kit::Label> linkNumLabel();
    std::shared_ptr<kit::Label> wantNumLabel();
    std::shared_ptr<kit::Label> ownedNumLabel();

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void goodsListViewControllerDidChangeCellWithLinkCount(int64_t linkCount, int64_t wantCount,
                                                           int64_t ownedCount) override;

protected:
    friend class kit::Creation;
    XQPersonalGoodsViewController(const ATUsersModel& userInfo, const ATMyTotalModel& myTotal);
    void setup() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Label> numLabel(std::shared_ptr<kit::Label>& label);

    ATUsersModel userInfo_;
    ATMyTotalModel myTotalInfo_;
    std::shared_ptr<XQTableViewController> lists_[3];
    std::shared_ptr<XQMutliViewController> multiController_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    std::shared_ptr<kit::Label> linkNumLabel_;
    std::shared_ptr<kit::Label> wantNumLabel_;
    std::shared_ptr<kit::Label> ownedNumLabel_;
};

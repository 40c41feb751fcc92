#pragma once

#include <memory>

#include "View/News/VCTitleScrollView.h"
#include "api/room/ATRoomModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

class XQLiveRewardListViewController;

// "排行榜": who sent the room's host the most coin, on two paged lists, "总榜" (overall) and "日榜"
// (the day's), under a 180 × 44 two-title bar. Both lists ask for their first page while the
// screen is built; it opens by sliding to "日榜".
class XQLiveRewardRankViewController final : public XQViewController,
                                             public VCTitleScrollViewDelegate,
                                             public XQMutliViewControllerDelegate {
public:
    static constexpr double selectAreaWidth = 180;
    static constexpr double selectAreaHeight = 44;

    static std::shared_ptr<XQLiveRewardRankViewController> initWithRoom(const ATRoomModel& room);

    const ATRoomModel& roomModel() const { return roomModel_; }
    const std::shared_ptr<XQLiveRewardListViewController>& totalController() const { return totalController_; }
    const std::shared_ptr<XQLiveRewardListViewController>& dayController() const { return dayController_; }
    const std::shared_ptr<XQMutliViewController>& multiController() const { return multiController_; }
    std::shared_ptr<VCTitleScrollView> titleScrollView();
    void setTitleScrollView(std::shared_ptr<VCTitleScrollView> view) { titleScrollView_ = std::move(view); }

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    explicit XQLiveRewardRankViewController(ATRoomModel room) : roomModel_(std::move(room)) {}
    void setup() override;
    void viewDidLoad() override;

private:
    ATRoomModel roomModel_;
    std::shared_ptr<XQLiveRewardListViewController> totalController_;
    std::shared_ptr<XQLiveRewardListViewController> dayController_;
    std::shared_ptr<XQMutliViewController> multiController_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
};

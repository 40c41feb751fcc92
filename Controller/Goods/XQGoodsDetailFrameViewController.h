#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Controller/Goods/XQGoodsDetailSubViewController.h"
#include "View/Goods/XQGoodsHeaderView.h"
#include "View/News/VCTitleScrollView.h"
#include "api/goods/ATGoodsModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ScrollView;
} // namespace kit
class XQActionSheetView;

// The goods page of one goods item: the picture header (cover, title, want and review controls)
// and the six tabs (全部, 点评, 动态, 资讯, 话题, 鉴定) side by side in a paged container. The page
// sends no list request of its own: the everything and trends tabs hand their first page's goods
// record up (detailResponsed), which fills the header and the bar title. Scrolling a tab moves
// header and tab bar with it until the tab bar rests under the 64 pt bar; switching tabs slides
// them to where the newly shown list stands. Opened for a goods record, or for a goods id with
// the title to show until the item loads.
class XQGoodsDetailFrameViewController final : public XQViewController,
                                               public XQGoodsDetailScrollDelegate,
                                               public XQGoodsHeaderViewDelegate,
                                               public VCTitleScrollViewDelegate,
                                               public XQMutliViewControllerDelegate {
public:
    static constexpr double kHeaderHeight = XQGoodsHeaderView::kHeight;
    static constexpr const char* kHintKey = "kGoodsDetailPage";

    static std::shared_ptr<XQGoodsDetailFrameViewController> initWithModel(const ATGoodsModel& model);
    static std::shared_ptr<XQGoodsDetailFrameViewController> initWithGoodsId(int32_t goodsId, const std::string& title);
    // Makes the screen reachable by name: "model" (a goods record), or "goodsId" and "title".
    static void registerScreens();

    int32_t goodsId() const { return goodsModel_.goodsId; }
    const ATGoodsModel& goodsModel() const { return goodsModel_; }
    bool initFromId() const { return initFromId_; }
    bool needHiddenNav() const { return needHiddenNav_; }
    const std::shared_ptr<kit::View>& topContainerView() const { return topContainerView_; }
    const std::shared_ptr<XQGoodsHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<VCTitleScrollView>& tabView() const { return tabView_; }
    std::shared_ptr<XQMutliViewController> mutilController();
    std::shared_ptr<kit::Button> editButton();
    std::string cacheFileName() override;

    // --- The tabs -------------------------------------------------------------------------------
    void didScroll(kit::ScrollView& scrollView) override;
    void detailResponsed(const ATGoodsDetailModel& detail) override;
    // Header and tab bar follow a tab's table.
    void linkageScrollView(kit::ScrollView& list, bool animated);
    void customBarAlpha(kit::ScrollView& list);
    // Slides header and tab bar to where tab `index` stands; an index outside 0-5 is ignored.
    void updateScrollOrigin(int64_t index);

    // --- Header, tab bar and pager --------------------------------------------------------------
    void wantTaped() override;
    void unWantTaped() override;
    void ownedTaped() override;
    bool wantTapAllowed() override;
    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    // "换封面": the camera or the album for a new cover.
    void editPhotoTaped();

protected:
    friend class kit::Creation;
    XQGoodsDetailFrameViewController(ATGoodsModel model, bool initFromId);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void fillHeader(bool want);
    // A guest is asked to log in (true) instead of going on.
    bool askGuestToLogin();
    void sendWant(bool want);
    void wantAnswered(bool want, bool ok, const std::string& message);

    ATGoodsModel goodsModel_;
    bool initFromId_ = false;
    bool needHiddenNav_ = false;
    std::shared_ptr<kit::View> topContainerView_;
    std::shared_ptr<XQGoodsHeaderView> headerView_;
    std::shared_ptr<VCTitleScrollView> tabView_;
    std::shared_ptr<XQMutliViewController> mutilController_;
    std::shared_ptr<kit::Button> editButton_;
    std::shared_ptr<XQActionSheetView> actionSheet_;
    // What the server last confirmed of the want mark and count (the first page's record, then
    // every accepted want or unwant), and the want requests not answered yet: when the last one
    // is answered, the header shows what the server holds.
    bool confirmedWant_ = false;
    int32_t confirmedWantNum_ = 0;
    int wantRequestsInFlight_ = 0;
};

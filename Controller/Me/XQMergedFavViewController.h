/*
 * Declares the screen that puts three lists behind one title bar and stands between the two: it is
 * the delegate of both the bar and the pager, so title taps and scroll events pass through it. The
 * list and pager getters return what the constructor built, while the bar and the number labels
 * are made by their getters on first use.
 */
#pragma once

#include <memory>

#include "View/News/VCTitleScrollView.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
}
class XQCollectViewController;
class XQFavViewController;

// What a member likes and collects under "动态", "话题" and "资讯" (liked trends, liked posts,
// collected news), each title with the total the opener passed; titled "喜欢" for the logged-in
// member, "TA的喜欢" otherwise. The pages swipe.
class XQMergedFavViewController final : public XQViewController,
                                        public VCTitleScrollViewDelegate,
                                        public XQMutliViewControllerDelegate {
public:
    // Three titles share this width, 90 each.
    static constexpr double kSelectAreaWidth = 270;
    // Also counts towards how far down the pager sits and the lists' bottom inset, so a change
    // here moves both.
    static constexpr double kSelectAreaHeight = 44;

    static std::shared_ptr<XQMergedFavViewController> initWithUserInfo(const ATUsersModel& userInfo,
                                                                       const ATMyTotalModel& myTotal);
    // Makes the screen reachable by name: "userInfo" and "myTotal".
    static void registerScreens();

    const std::shared_ptr<XQFavViewController>& trendsFavController() const { return trendsFavController_; }
    const std::shared_ptr<XQFavViewController>& postsFavController() const { return postsFavController_; }
    const std::shared_ptr<XQCollectViewController>& newsFavController() const { return newsFavController_; }
    const std::shared_ptr<XQMutliViewController>& multiController() const { return multiController_; }
    std::shared_ptr<VCTitleScrollView> titleScrollView();
    std::shared_ptr<kit::Label> trendsNumLabel();
    std::shared_ptr<kit::Label> postsNumLabel();
    std::shared_ptr<kit::Label> newsNumLabel();

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQMergedFavViewController(const ATUsersModel& userInfo, const ATMyTotalModel& myTotal);
    void setup() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::Label> numLabel(std::shared_ptr<kit::Label>& label);

    std::shared_ptr<XQCollectViewController> newsFavController_;
    std::shared_ptr<XQFavViewController> trendsFavController_, postsFavController_;
    std::shared_ptr<XQMutliViewController> multiController_;
    std::shared_ptr<kit::Label> trendsNumLabel_, postsNumLabel_, newsNumLabel_;
    // Declared after the controllers, so it is initialized after them. The controllers are
    // therefore built in the constructor's body; building them in the initializer list would read
    // this field too early.
    ATUsersModel userInfo_;
    ATMyTotalModel myTotalInfo_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
};

/*
 * Declares a screen that keeps its member, its totals and its latest trends as three optionals
 * beside the views that show them. The data side loads and asks for the member, and the fill
 * methods take models that the caller already holds. The tap methods are public, so code other
 * than the buttons can call them too. A single token stands for the publish observer, and the
 * const accessors hand out views without giving a caller the means to replace them.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQViewController.h"
#include "View/Me/XQMyHeaderView.h"

namespace kit {
// These types appear below only behind shared_ptr, so names are enough here. Code that calls into
// such a view must include its own header.
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace kit
// Used here only as a pointer parameter, so the full definition isn't needed.
struct ATUsersMyResult;

// The me tab: the logged-in member's dark profile header (avatar, name, sex, badge, bio, settings
// with the update dot, the coin and report entries), the counters header and the grid of the latest
// trends (publish cell, four pictures, a more cell with a mosaic of four more). Everything comes
// from the profile cache, refreshed from /users/my on every load and appearance.
class XQMineViewController final : public XQViewController, public XQMyHeaderViewDelegate {
public:
    // The constructor is protected, so outside code obtains the screen here, already held by a
    // shared_ptr.
    static std::shared_ptr<XQMineViewController> init();
    ~XQMineViewController() override;

    // Shows the publish entry window, marked as opened from the me tab; set by start-up.
    static void setPublishWindowOpener(std::function<void()> opener);

    static constexpr int64_t clockInTextTag = 111;
    static constexpr const char* newVersionDotKey = "MineViewControllerNewVersionDot";

    // Public, mutable measures with their starting values. The three that start at 0 give no
    // usable size until something assigns them.
    double edgeMargin = 10;
    double imgMargin = 2;
    double imageBlockHeight = 0;
    double trendsContainerHeight = 0;
    double trendsContainerWidth = 0;
    double userRecordAreaHeight = 175;
    double headerViewHeight = 185;
    double iconHeight = 80;
    double nameAndIconMargin = 17;
    double nameAndIntroMargin = 4;

    void requestUserInfo();
    void loadUserInfoFromCache();
    // Takes the tags that XQMyHeaderView defines as constants, such as kFansTag or kGoodsTag.
    void headerButtonTaped(uint64_t tag) override;
    void settingTaped();
    void userDetailTaped();
    void enterBalanceController();
    void enterReportController();
    void publishTrendsTaped();
    void trendsImageTaped(int64_t index);
    void trendsListTaped();
    void dealWithPublishSuccess();

    void fillUserInfo(const ATUsersModel& user);
    void fillTrends(const std::vector<ATTrendModel>& trends);

    // Empty when no member has been stored, so test it before reading through it.
    const std::optional<ATUsersModel>& userInfo() const { return userInfo_; }
    const std::optional<ATMyTotalModel>& userTotalInfo() const { return userTotalInfo_; }
    // This accessor and its const neighbours return a reference to the member itself. Copy the
    // shared_ptr if the view must be kept beyond the controller's life.
    const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<kit::ImageView>& vipView() const { return vipView_; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::ImageView>& sexImageView() const { return sexImageView_; }
    const std::shared_ptr<kit::Button>& settingButton() const { return settingButton_; }
    const std::shared_ptr<kit::Label>& introLabel() const { return introLabel_; }
    const std::shared_ptr<kit::Button>& coinButton() const { return coinButton_; }
    const std::shared_ptr<kit::Button>& reportButton() const { return reportButton_; }
    const std::shared_ptr<kit::View>& updateDot() const { return updateDot_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& bigImageViewArray() const { return bigImageViewArray_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& smallImageViewArray() const { return smallImageViewArray_; }
    // Unlike the accessors above, these four are non-const and return the pointer by value, so
    // they can't be called through a const controller.
    std::shared_ptr<kit::ScrollView> scrollView();
    std::shared_ptr<XQMyHeaderView> userRecordView();
    std::shared_ptr<kit::View> headerView();
    std::shared_ptr<kit::View> trendsContainerView();
    const std::shared_ptr<kit::Button>& addTrendsButton() const { return addTrendsButton_; }
    const std::shared_ptr<kit::Button>& moreTrendsButton() const { return moreTrendsButton_; }

protected:
    // Lets the kit's creation helper reach the protected constructor.
    friend class kit::Creation;
    XQMineViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupSubviews();
    // The result is a raw pointer and passes no ownership. Copy whatever must outlast the call.
    void handleUserInfoResult(const std::string& askedFor, const ATUsersMyResult* result);
    void layoutNameRow();
    void loadTrend(const ATTrendModel& trend, const std::shared_ptr<kit::ImageView>& picture, double side);
    void createImageViews();
    void push(std::shared_ptr<kit::ViewController> screen);

    std::optional<ATUsersModel> userInfo_;
    std::optional<ATMyTotalModel> userTotalInfo_;
    // Tells two cases apart: no list at all, and a list that holds no trends.
    std::optional<std::vector<ATTrendModel>> userTrendsArray_;
    std::shared_ptr<kit::ImageView> iconImageView_, vipView_, sexImageView_;
    std::shared_ptr<kit::Label> nameLabel_, introLabel_;
    std::shared_ptr<kit::Button> settingButton_, coinButton_, reportButton_;
    std::shared_ptr<kit::View> updateDot_;
    std::vector<std::shared_ptr<kit::ImageView>> bigImageViewArray_, smallImageViewArray_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<XQMyHeaderView> userRecordView_;
    std::shared_ptr<kit::View> headerView_, trendsContainerView_, whiteBackdrop_;
    std::shared_ptr<kit::Button> addTrendsButton_, moreTrendsButton_;
    // Kept as a member so that the registration's handle lives as long as the screen.
    kit::ObserverToken publishObserver_;
};

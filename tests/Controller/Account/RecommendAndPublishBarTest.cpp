// The recommendations after registration (the follow request and the way off the screen) and the
// publish share bar.
#include "tests/Controller/Account/AccountFixture.h"

#include "Controller/ClockIn/ClockInFeature.h"
#include "kit/graphics/Image.h"
#include "tests/support/PlaceholderPixels.h"

#include <algorithm>

#include "kit/services/LocalNotificationCenter.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"

#include "api/client/ATInitModel.h"
#include "kit/testing/Finder.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "core/AppDelegate.h"
#include "Controller/Account/XQLoginRecommendViewController.h"
#include "View/Account/XQLoginRecomCells.h"
#include "Tools/Share/XQPublishShareView.h"
#include "core/KQUtilToast.h"

namespace account_test {
namespace {

std::string barJsonText(const kit::Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The application delegate as the post-registration screen reaches it: the guide goes to a trends
// home.
class GuideHost final : public AppDelegate {
public:
    std::shared_ptr<XQThredsViewController> home = XQThredsViewController::init();
    std::shared_ptr<kit::NavigationController> rootNavController() override { return nullptr; }
    void showGuestView(bool, bool) override {}
    void loginSeccess() override {}
    void selectTabIndex(int64_t) override {}
    void showFirstRegistGuide() override { home->showFirstRegistGuide(); }
};

class RecommendTest : public AccountTest {
protected:
    // The reminders of the recommended clock-ins go through the manager the clock-in feature
    // installs at start-up.
    void SetUp() override
    {
        AccountTest::SetUp();
        ClockInFeature::registerFeature({});
    }

    void TearDown() override
    {
        XQLoginRecommendViewController::clockInTmpArray().clear();
        if (guideHost_ && guideHost_->home->guideWindow())
            guideHost_->home->guideWindow()->setHidden(true);
        guideHost_.reset();
        AccountTest::TearDown();
    }

    std::shared_ptr<GuideHost> installGuideHost()
    {
        guideHost_ = std::make_shared<GuideHost>();
        AppDelegate::setShared(guideHost_);
        return guideHost_;
    }

    std::shared_ptr<GuideHost> guideHost_;

    // The login flow's navigation controller, presented over the host, holding the screen.
    std::shared_ptr<XQLoginRecommendViewController> present(const ATRecommendMsgModel& recommend)
    {
        auto screen = XQLoginRecommendViewController::makeWithRecommend(recommend);
        flow_ = kit::NavigationController::makeWithRootViewController(screen);
        nav_->presentViewController(flow_, false);
        settle();
        return screen;
    }

    static ATRecommendMsgModel recommend(std::vector<int32_t> userIds, std::vector<int32_t> goodsIds,
                                         std::vector<std::pair<int64_t, int32_t>> clockIns)
    {
        ATRecommendMsgModel model;
        for (int32_t id : userIds) {
            ATUsersModel user;
            user.userId = id;
            model.users.push_back(user);
        }
        for (int32_t id : goodsIds) {
            ATGoodsModel goods;
            goods.goodsId = id;
            model.goods.push_back(goods);
        }
        for (auto [id, remind] : clockIns) {
            ATClockInModel clockIn;
            clockIn.clockInId = id;
            clockIn.remind = remind;
            clockIn.title = "早起";
            model.clockIn.push_back(clockIn);
        }
        return model;
    }

    bool flowDismissed() const { return nav_->presentedViewController() == nullptr; }

    std::shared_ptr<kit::NavigationController> flow_;
};

TEST_F(RecommendTest, TheUntouchedSelectionIsFollowedInOneRequestAndTheFlowCloses)
{
    sandbox(10001);
    auto screen = present(recommend({10006, 10008}, {}, {{31, 21}, {32, 10}}));
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, std::string(ACCOUNT_SHOTS_DIR) + "/recommendations.png"), 0)
        << "a named picture is missing";
    // A deselected and reselected user moves to the end.
    screen->recommendedItem(false, 0, 10006);
    screen->recommendedItem(true, 0, 10006);
    screen->recommendedItem(false, 2, 32);
    ASSERT_TRUE(tapView(screen->nextButton()));
    // The flow ends with the reminders first, then closes with an animation.
    ASSERT_TRUE(waitFor([] { return !XQLoginRecommendViewController::clockInTmpArray().empty(); }));
    settle();
    EXPECT_TRUE(flowDismissed());
    auto sent = sentParams("/users/addFollows").back();
    EXPECT_EQ(barJsonText(sent["userIds"]), barJsonText(kit::Json{"10008", "10006"}));
    auto reminders = kit::LocalNotificationCenter::shared()->scheduledLocalNotifications();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].userInfo.value("XQLocalNotiId", ""), "31");
    ASSERT_EQ(XQLoginRecommendViewController::clockInTmpArray().size(), 1u);
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Event{"login", R"({"version_2":"registerSuccessB"})"}),
              recorded.end());
}

TEST_F(RecommendTest, AFollowRequestThatKeepsFailingStillLetsTheNewMemberLeave)
{
    sandbox(10001);
    // 99999 is no member: the server refuses the follow.
    auto screen = present(recommend({10006, 99999}, {}, {{31, 21}}));
    EXPECT_FALSE(screen->skipButton());
    ASSERT_TRUE(tapView(screen->nextButton()));
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    settle();
    EXPECT_FALSE(flowDismissed());
    EXPECT_TRUE(kit::LocalNotificationCenter::shared()->scheduledLocalNotifications().empty());
    ASSERT_TRUE(screen->skipButton());

    // A transport failure the next time: still there, still a way out.
    sandbox_->server().setFault("/users/addFollows", sandbox::Fault{sandbox::Fault::Kind::drop});
    const size_t toastsBefore = KQUtil::recentToasts().size();
    ASSERT_TRUE(tapView(screen->nextButton()));
    // The request client shows the broken connection, then answers the screen.
    ASSERT_TRUE(waitFor([&] { return KQUtil::recentToasts().size() > toastsBefore; }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "网络连接已中断。");
    settle();
    EXPECT_FALSE(flowDismissed());

    advance(2.0); // the toast, which takes every touch, goes first
    settle();
    ASSERT_TRUE(tapView(screen->skipButton()));
    settle();
    EXPECT_TRUE(flowDismissed());
    EXPECT_EQ(kit::LocalNotificationCenter::shared()->scheduledLocalNotifications().size(), 1u);
}

// An expired login never answers the follow request: the session's end takes the indicator away
// and offers the way out, so the logged-out member is not held under a spinner.
TEST_F(RecommendTest, AnExpiredLoginEndsTheWaitForTheFollowRequest)
{
    sandbox(10001);
    auto screen = present(recommend({10006}, {}, {}));
    sandbox_->server().setFault("/users/addFollows", sandbox::Fault{sandbox::Fault::Kind::loginExpired});
    bool busy = false;
    ASSERT_TRUE(tapView(screen->nextButton(), [&] { busy = kit::ProgressHUD::HUDForView(screen->view()) != nullptr; }));
    EXPECT_TRUE(busy) << "the follow request shows its wait";
    ASSERT_TRUE(waitFor([] { return !KQUserManager::sharedInstance().isLogin(); }));
    settle();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(screen->view()));
    ASSERT_TRUE(screen->skipButton());
    // No longer busy: the next tap sends again.
    sandbox_->server().clearFaults();
    advance(2.0); // the expiry's toast, which takes every touch, goes first
    settle();
    ASSERT_TRUE(tapView(screen->nextButton()));
    EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog("/users/addFollows").size() == 2; }));
}

// Out of store review, a finished registration shows the trends home's guide over everything, in a
// window of its own; its close button takes it away.
TEST_F(RecommendTest, ANewMemberOutOfReviewSeesTheGuide)
{
    sandbox(10001);
    auto host = installGuideHost();
    auto init = std::make_shared<ATInitModel>();
    init->appStoreVerify = 1; // not in review
    XQDefaultModel::sharedInstance().setIniModel(init);
    auto screen = present(recommend({10006}, {}, {}));
    ASSERT_TRUE(tapView(screen->nextButton()));
    ASSERT_TRUE(waitFor([&] { return host->home->guideWindow() != nullptr; }));
    advance(0.3);
    settle();
    auto guide = host->home->guideWindow();
    EXPECT_FALSE(guide->isHidden());
    EXPECT_DOUBLE_EQ(host->home->guideBackground()->alpha(), 1);
    EXPECT_TRUE(kit::testing::screenshot(guide, std::string(ACCOUNT_SHOTS_DIR) + "/first-regist-guide.png"));
    // The close button at the box's top right, tapped where it shows.
    std::shared_ptr<kit::Button> close;
    for (const auto& button : kit::testing::findViewsOfClass<kit::Button>(guide))
        if (button->currentImage() && button->currentImage() == kit::Image::named("icon_close"))
            close = button;
    ASSERT_TRUE(tapView(close));
    advance(0.3);
    settle();
    EXPECT_EQ(host->home->guideWindow(), nullptr);
    EXPECT_TRUE(guide->isHidden());
}

// Each goods row shows its own 64 x 40 cover (the grey placeholder until it loads): the space
// between two rows' covers stays white, the covers never run together into one column.
TEST_F(RecommendTest, GoodsCoversStayInsideTheirRows)
{
    auto screen = present(recommend({}, {31, 32, 33}, {}));
    auto collection = screen->collectionView();
    collection->layoutIfNeeded();
    auto window = screen->view()->window();
    ASSERT_TRUE(window);
    kit::RenderSurface surface(window->bounds().size, 1);
    surface.render(*window, kit::Color::whiteColor());
    for (int64_t item : {0, 1, 2}) {
        SCOPED_TRACE(item);
        auto cell = std::dynamic_pointer_cast<XQLoginRecomGoodsCell>(
            collection->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 1)));
        ASSERT_TRUE(cell);
        auto cover = cell->goodsImageView();
        const kit::Rect frame = cover->convertRect(cover->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(frame.size.width, 64);
        EXPECT_DOUBLE_EQ(frame.size.height, 40);
        EXPECT_FALSE(surface.colorAt({frame.midX(), frame.midY()}).isClose(kit::Color::whiteColor()));
        EXPECT_TRUE(surface.colorAt({frame.midX(), frame.y() - 2}).isClose(kit::Color::whiteColor()));
        EXPECT_TRUE(surface.colorAt({frame.midX(), frame.maxY() + 2}).isClose(kit::Color::whiteColor()));
    }
}

TEST_F(RecommendTest, ReusedCellsShowTheSelectionOfTheirOwnItem)
{
    std::vector<int32_t> many;
    for (int32_t id = 1; id <= 60; ++id)
        many.push_back(id);
    auto screen = present(recommend(many, {}, {}));
    auto collection = screen->collectionView();
    collection->layoutIfNeeded();
    for (int64_t item : {0, 1, 2}) {
        auto cell = std::dynamic_pointer_cast<XQLoginRecomCellBase>(
            collection->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->selectButton()->isSelected());
        ASSERT_TRUE(kit::testing::tap(cell->selectButton()));
    }
    EXPECT_EQ(screen->usersSelected().size(), 57u);

    // Scrolled down, the cells that showed the deselected users now show other, selected ones.
    auto check = [&] {
        for (const auto& visible : collection->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<XQLoginRecomCellBase>(visible);
            auto path = collection->indexPathForCell(*visible);
            ASSERT_TRUE(cell && path);
            bool listed = path->item() >= 3;
            EXPECT_EQ(cell->selectButton()->isSelected(), listed) << "item " << path->item();
        }
    };
    collection->setContentOffset({0, collection->contentSize().height - collection->bounds().size.height});
    collection->layoutIfNeeded();
    check();
    collection->setContentOffset({0, -collection->contentInset().top});
    collection->layoutIfNeeded();
    check();
    // A tap on a reused cell reports the true change: no id is listed twice.
    auto first = std::dynamic_pointer_cast<XQLoginRecomCellBase>(
        collection->cellForItemAtIndexPath(kit::IndexPath::forItem(5, 0)));
    ASSERT_TRUE(first);
    ASSERT_TRUE(kit::testing::tap(first->selectButton()));
    ASSERT_TRUE(kit::testing::tap(first->selectButton()));
    auto ids = screen->usersSelected();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 57u);
}

// --- Publish share bar ----------------------------------------------------------------------------------------------

class PublishBarDelegate final : public XQPublishShareViewDelegate {
public:
    void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell) override
    {
        targets.push_back(static_cast<int64_t>(target));
        cells.push_back(cell);
    }
    void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) override { hidden.push_back(cell); }

    std::vector<int64_t> targets;
    std::vector<std::shared_ptr<XQPublishCell>> cells;
    std::vector<std::shared_ptr<XQPublishCell>> hidden;
};

class PublishShareViewTest : public AccountTest {
protected:
    void TearDown() override
    {
        XQPublishShareView::resetForTesting();
        AccountTest::TearDown();
    }
};

TEST_F(PublishShareViewTest, ButtonsAskTheirTargetsOfThePageAndTheBarClosesOnATapElsewhere)
{
    // The publish row stands in as an opaque handle: the bar only hands it back.
    auto owner = std::make_shared<int>(0);
    std::shared_ptr<XQPublishCell> cell(owner, reinterpret_cast<XQPublishCell*>(owner.get()));
    auto delegate = std::make_shared<PublishBarDelegate>();
    auto bar = XQPublishShareView::sharedInstance();
    bar->setDelegate(delegate);

    bar->showWith(cell, {0, 200, 375, 70}, false);
    EXPECT_TRUE(bar->isShow());
    settle();
    EXPECT_FALSE(bar->window()->isHidden());
    EXPECT_EQ(bar->shareView()->frame(), (kit::Rect{0, 270, 375, 80}));
    EXPECT_DOUBLE_EQ(bar->qqButton()->alpha(), 1);
    EXPECT_EQ(
        kiv::test::placeholderPixelsOnScreen(bar->window(), std::string(ACCOUNT_SHOTS_DIR) + "/publish-share-bar.png"),
        0)
        << "a named picture is missing";
    // 375 points wide: gaps of 39 at both ends and between the 45-point buttons.
    double x = 39;
    for (const auto& button : {bar->wechatButton(), bar->wechatMomentButton(), bar->weiboButton(), bar->qqButton()}) {
        EXPECT_DOUBLE_EQ(button->frame().origin.x, x);
        x += 45 + 39;
    }

    for (const auto& button : {bar->wechatButton(), bar->wechatMomentButton(), bar->weiboButton(), bar->qqButton()})
        ASSERT_TRUE(kit::testing::tap(button));
    EXPECT_EQ(delegate->targets, (std::vector<int64_t>{1, 2, 4, 3}));
    EXPECT_EQ(delegate->cells, std::vector<std::shared_ptr<XQPublishCell>>(4, cell));
    EXPECT_TRUE(bar->isShow()); // a share keeps the bar open
    EXPECT_EQ(events(), (std::vector<Event>{{"trendsHome", R"({"version_2":"statusBarWechat"})"},
                                            {"trendsHome", R"({"version_2":"statusBarwechatMoment"})"},
                                            {"trendsHome", R"({"version_2":"statusBarWeibo"})"},
                                            {"trendsHome", R"({"version_2":"statusBarQQ"})"}}));

    // A tap outside the buttons closes it; the window goes 0.4 s later.
    kit::testing::tapAt(bar->window(), {20, 600});
    EXPECT_FALSE(bar->isShow());
    EXPECT_EQ(delegate->hidden, std::vector<std::shared_ptr<XQPublishCell>>{cell});
    advance(0.3);
    EXPECT_FALSE(bar->window()->isHidden());
    advance(0.2);
    EXPECT_TRUE(bar->window()->isHidden());
}

TEST_F(PublishShareViewTest, TopicPagesRecordTopicPageAndABarWithoutADelegateStillWorks)
{
    auto bar = XQPublishShareView::sharedInstance();
    bar->showWith(nullptr, {0, 100, 375, 70}, true);
    settle();
    ASSERT_TRUE(kit::testing::tap(bar->qqButton()));
    // Opened again under another row: the pop starts over from there.
    bar->hide();
    bar->showWith(nullptr, {0, 300, 375, 70}, false);
    EXPECT_DOUBLE_EQ(bar->shareView()->frame().origin.y, 370);
    settle();
    EXPECT_FALSE(bar->window()->isHidden()); // the earlier close does not hide the new opening
    EXPECT_EQ(bar->shareView()->frame(), (kit::Rect{0, 370, 375, 80}));
    ASSERT_TRUE(kit::testing::tap(bar->wechatButton()));
    EXPECT_EQ(events(), (std::vector<Event>{{"topicPage", R"({"version_2":"statusBarQQ"})"},
                                            {"trendsHome", R"({"version_2":"statusBarWechat"})"}}));
}

} // namespace
} // namespace account_test

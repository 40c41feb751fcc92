#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KQUtilToast.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Slider.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/sheets/SheetsFixture.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"

namespace sheets_test {
namespace {

struct FollowRecordingDelegate final : XQFollowButtonControllerDelgate {
    void changeFollowValue(int32_t value) override { values.push_back(value); }
    std::vector<int32_t> values;
};

class FollowButtonTest : public SheetsTest {
protected:
    std::shared_ptr<XQFollowButtonController> makeController(uint64_t type, int64_t member, uint64_t state)
    {
        auto controller = XQFollowButtonController::create();
        controller->setType(type);
        controller->delegate = delegate_;
        auto button = controller->followButtonView();
        button->setFrame({100, 100, 70, 26});
        host_->view()->addSubview(button);
        controller->updateFollow(state, member, host_->view());
        settle();
        return controller;
    }

    std::string title(const std::shared_ptr<XQFollowButtonController>& controller)
    {
        return controller->followButtonView()->titleForState(kit::ControlState::normal).value_or("");
    }

    // Taps the button where the member taps it; `atOnce` looks before an answer can arrive.
    static bool tapButton(const std::shared_ptr<XQFollowButtonController>& controller,
                          const std::function<void()>& atOnce = {})
    {
        return kiv_test::tapView(controller->followButtonView(), atOnce);
    }

    // Taps the button and waits until the answer has been applied (the spinner stopped).
    void tapAndWait(const std::shared_ptr<XQFollowButtonController>& controller)
    {
        auto button = controller->followButtonView();
        bool spinning = false;
        ASSERT_TRUE(tapButton(controller, [&] {
            spinning = button->activityIndicatorView && button->activityIndicatorView->isAnimating();
        }));
        ASSERT_TRUE(spinning) << "a change in flight shows the spinner";
        ASSERT_TRUE(waitFor([&] { return !button->activityIndicatorView->isAnimating(); }));
        settle();
    }

    void answerAlert(const std::string& message, const std::string& button)
    {
        settle();
        ASSERT_TRUE(kit::testing::findViewByText(message)) << "no alert \"" << message << "\"";
        ASSERT_TRUE(kit::testing::tapText(button));
        settle();
    }

    std::shared_ptr<FollowRecordingDelegate> delegate_ = std::make_shared<FollowRecordingDelegate>();
};

// Following answers the relation the server knows: one way, or both ways when the member already
// follows the viewer. The delegate, the notice and one analytics event follow an accepted change.
TEST_F(FollowButtonTest, FollowShowsTheStateTheServerAnswers)
{
    struct Case {
        int64_t member;
        int32_t state;
        const char* title;
    };
    const Case cases[] = {{10005, 1, " 已关注"}, {10004, 2, " 已互粉"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        NoticeCounter notices("addFollowNotice");
        delegate_->values.clear();
        auto controller = makeController(3, c.member, 0);
        EXPECT_EQ(title(controller), " 加关注");
        size_t eventsBefore = events().size();
        tapAndWait(controller);
        EXPECT_EQ(controller->isFollow, c.state);
        EXPECT_EQ(title(controller), c.title);
        EXPECT_EQ(delegate_->values, std::vector<int32_t>{c.state});
        EXPECT_EQ(notices.count, 1);
        auto sent = sentParams("/users/addFollows");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back()["userIds"], kit::Json::array({std::to_string(c.member)}));
        auto recorded = events();
        ASSERT_EQ(recorded.size(), eventsBefore + 1);
        EXPECT_EQ(recorded.back(), (Event{"fansPage", {{"version_1", "follow"}}}));

        // Either state goes back to not followed once the unfollow is confirmed.
        ASSERT_TRUE(tapButton(controller));
        answerAlert("确定要取消关注吗？", "确定");
        ASSERT_TRUE(waitFor([&] { return controller->isFollow == 0; }));
        settle();
        EXPECT_EQ(title(controller), " 加关注");
        EXPECT_EQ(delegate_->values, (std::vector<int32_t>{c.state, 0}));
        EXPECT_EQ(notices.count, 1);
    }
}

// Unfollowing asks first: "取消" sends nothing; "确定" unfollows without a notice.
TEST_F(FollowButtonTest, UnfollowNeedsConfirmation)
{
    NoticeCounter notices("addFollowNotice");
    auto controller = makeController(1, 10002, 1);
    EXPECT_EQ(title(controller), " 已关注");

    ASSERT_TRUE(tapButton(controller));
    answerAlert("确定要取消关注吗？", "取消");
    EXPECT_TRUE(sandbox_->requestLog("/users/delUsersFollows").empty());
    EXPECT_EQ(controller->isFollow, 1);
    EXPECT_EQ(title(controller), " 已关注");
    EXPECT_TRUE(delegate_->values.empty());

    ASSERT_TRUE(tapButton(controller));
    answerAlert("确定要取消关注吗？", "确定");
    auto button = controller->followButtonView();
    ASSERT_TRUE(waitFor([&] { return controller->isFollow == 0; }));
    settle();
    EXPECT_FALSE(button->activityIndicatorView->isAnimating());
    EXPECT_EQ(title(controller), " 加关注");
    EXPECT_EQ(sentParams("/users/delUsersFollows"), (std::vector<kit::Json>{kit::Json{{"userId", "10002"}}}));
    EXPECT_EQ(delegate_->values, std::vector<int32_t>{0});
    EXPECT_EQ(notices.count, 0);
    EXPECT_EQ(events().back(), (Event{"trendsDetail", {{"version_1", "follow"}}}));
}

// A refusal shows the server's reason in the host view and puts the button back as it was; the
// delegate hears nothing and no notice goes out.
TEST_F(FollowButtonTest, RefusalsRestoreThePreviousState)
{
    NoticeCounter notices("addFollowNotice");
    auto self = makeController(4, 10001, 0);
    tapAndWait(self);
    EXPECT_EQ(self->isFollow, 0);
    EXPECT_EQ(title(self), " 加关注");
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能对自己进行此操作");

    auto gone = makeController(4, 99999, 2);
    ASSERT_TRUE(tapButton(gone));
    answerAlert("确定要取消关注吗？", "确定");
    ASSERT_TRUE(waitFor([&] { return !gone->followButtonView()->activityIndicatorView->isAnimating(); }));
    settle();
    EXPECT_EQ(gone->isFollow, 2);
    EXPECT_EQ(title(gone), " 已互粉");
    EXPECT_EQ(KQUtil::recentToasts().size(), 2u);
    EXPECT_TRUE(delegate_->values.empty());
    EXPECT_EQ(notices.count, 0);
    for (const auto& e : events())
        EXPECT_NE(e.name, "hotTrend");

    // No answer at all: the timeout is shown and the button is as before the tap.
    XQHttpManager::sharedInstance().manager()->setTimeoutInterval(0.2);
    sandbox::Fault slow;
    slow.delay = 1;
    sandbox_->server().setFault("/users/addFollows", slow);
    auto late = makeController(4, 10005, 0);
    tapAndWait(late);
    EXPECT_EQ(late->isFollow, 0);
    EXPECT_EQ(title(late), " 加关注");
    EXPECT_EQ(KQUtil::recentToasts().back(), "请求超时。");
    EXPECT_TRUE(delegate_->values.empty());
    EXPECT_EQ(notices.count, 0);
    sandbox_->server().clearFaults();
}

// A list cell reused for another member while a follow was on its way: the answer belongs to the
// earlier member and leaves the state, the button and the delegate of the member now shown alone.
TEST_F(FollowButtonTest, AnAnswerForAnEarlierMemberLeavesTheReusedButtonAlone)
{
    NoticeCounter notices("addFollowNotice");
    auto controller = makeController(3, 10005, 0);
    ASSERT_TRUE(tapButton(controller, [&] { controller->updateFollow(2, 10002, host_->view()); }));
    auto button = controller->followButtonView();
    ASSERT_TRUE(waitFor([&] { return !button->activityIndicatorView->isAnimating(); }));
    settle();
    EXPECT_EQ(sentParams("/users/addFollows").back()["userIds"], kit::Json::array({"10005"}));
    EXPECT_EQ(controller->isFollow, 2);
    EXPECT_EQ(controller->userId, 10002);
    EXPECT_EQ(title(controller), " 已互粉");
    EXPECT_TRUE(delegate_->values.empty());
    EXPECT_EQ(notices.count, 1) << "the follow itself went through";
}

// An expired login never answers the change: the end of the session stops the spinner (or takes
// the progress HUD of the blacklist lift away) and the button shows what it showed before the tap.
TEST_F(FollowButtonTest, AnExpiredLoginEndsTheWaitAndKeepsThePreviousState)
{
    struct Case {
        const char* path;
        uint64_t state;
        bool restriction;
        const char* title;
    };
    const Case cases[] = {
        {"/users/addFollows", 0, false, " 加关注"},
        {"/users/delUsersFollows", 1, false, " 已关注"},
        {"/users/delRestriction", 1, true, "取消限制"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        login(10001);
        sandbox_->server().setFault(c.path, sandbox::Fault{sandbox::Fault::Kind::loginExpired});
        auto controller = XQFollowButtonController::create();
        controller->setType(3);
        controller->setRestrictionMode(c.restriction);
        controller->delegate = delegate_;
        controller->followButtonView()->setFrame({100, 100, 70, 26});
        host_->view()->addSubview(controller->followButtonView());
        controller->updateFollow(c.state, 10005, host_->view());
        auto button = controller->followButtonView();

        bool waiting = false;
        ASSERT_TRUE(tapButton(controller, [&] {
            waiting = c.restriction ? kit::ProgressHUD::HUDForView(window_) != nullptr
                                    : c.state != 0 || (button->activityIndicatorView &&
                                                       button->activityIndicatorView->isAnimating());
        }));
        EXPECT_TRUE(waiting) << "the change shows its wait";
        if (!c.restriction && c.state != 0)
            answerAlert("确定要取消关注吗？", "确定"); // the answer may come while the alert goes
        ASSERT_TRUE(waitFor([] { return !KQUserManager::sharedInstance().isLogin(); }));
        // The expiry's own toast goes after its 1.5 s.
        advance(2.0);
        settle();
        EXPECT_FALSE(kit::ProgressHUD::HUDForView(window_));
        EXPECT_FALSE(button->activityIndicatorView && button->activityIndicatorView->isAnimating());
        EXPECT_EQ(title(controller), c.title);
        EXPECT_EQ(controller->isFollow, static_cast<int32_t>(c.state));
        EXPECT_TRUE(delegate_->values.empty());
        sandbox_->server().clearFaults();
        button->removeFromSuperview();
    }
}

TEST_F(FollowButtonTest, AnalyticsEventByType)
{
    struct Case {
        uint64_t type;
        const char* event;
    };
    const Case cases[] = {{1, "trendsDetail"}, {2, "profile"},    {3, "fansPage"},  {4, "hotTrend"},
                          {5, "postDetail"},   {7, "postDetail"}, {0, "postDetail"}};
    for (const auto& c : cases)
        EXPECT_EQ(XQFollowButtonController::analyticsEventForType(c.type), c.event) << c.type;
}

// In restriction mode the button only ever reads "取消限制"; a tap lifts the blacklist entry,
// confirms it and tells the blacklist page.
TEST_F(FollowButtonTest, RestrictionModeLiftsTheBlacklistEntry)
{
    NoticeCounter lifted("kNotificationCancelRestriction");
    auto controller = XQFollowButtonController::create();
    controller->setType(3);
    controller->setRestrictionMode(true);
    controller->followButtonView()->setFrame({100, 100, 70, 26});
    host_->view()->addSubview(controller->followButtonView());
    controller->updateFollow(1, 10007, host_->view());
    EXPECT_EQ(title(controller), "取消限制");

    ASSERT_TRUE(tapButton(controller));
    ASSERT_TRUE(waitFor([&] { return lifted.count == 1; }));
    settle();
    EXPECT_EQ(sentParams("/users/delRestriction"), (std::vector<kit::Json>{kit::Json{{"userId", "10007"}}}));
    EXPECT_EQ(events().back(), (Event{"settingDetail", {{"version_2", "cancelLimit"}}}));
    answerAlert("取消限制后Ta可以评论\n我所有的动态和话题贴", "确定");
    EXPECT_EQ(title(controller), "取消限制");

    controller->updateFollow(1, 99999, host_->view());
    ASSERT_TRUE(tapButton(controller));
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(lifted.count, 1);
    EXPECT_EQ(title(controller), "取消限制");
}

// The small variant of type 5: "关注" and tappable while not followed, silent once followed.
TEST_F(FollowButtonTest, SmallButtonOfTheSingleTrendView)
{
    auto controller = XQFollowButtonController::create();
    controller->setType(5);
    auto small = std::dynamic_pointer_cast<XQSimpleFollowButtonView>(controller->followButtonView());
    ASSERT_TRUE(small);
    controller->updateFollow(0, 10005, host_->view());
    EXPECT_EQ(title(controller), "关注");
    EXPECT_TRUE(small->isUserInteractionEnabled());
    for (uint64_t state : {1, 2}) {
        controller->updateFollow(state, 10005, host_->view());
        EXPECT_EQ(title(controller), "");
        EXPECT_FALSE(small->isUserInteractionEnabled());
        EXPECT_EQ(small->isFollowed, int32_t(state));
    }
}

// The three states of both variants and the small button, for the eyes.
TEST_F(FollowButtonTest, Screenshot)
{
    auto board = kit::View::create({0, 0, 375, 200});
    board->setBackgroundColor(kit::Color::whiteColor());
    const int32_t states[] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        auto standard = XQFollowButtonView::create();
        standard->setFrame({20.0 + 110 * i, 20, 70, 26});
        standard->updateFollow(states[i]);
        board->addSubview(standard);
        auto memberPage = XQFollowButtonView::create();
        memberPage->setStyle(1);
        memberPage->setFrame({20.0 + 110 * i, 70, 60, 70});
        memberPage->updateFollow(states[i]);
        board->addSubview(memberPage);
    }
    auto small = XQSimpleFollowButtonView::create();
    small->setFrame({20, 160, 60, 26});
    small->updateFollow(0);
    board->addSubview(small);
    auto waiting = XQFollowButtonView::create();
    waiting->setFrame({240, 160, 70, 26});
    waiting->updateFollow(0);
    board->addSubview(waiting);
    waiting->showActivityIndicatorView();
    std::string path = std::string(SHEETS_SCREENSHOT_DIR) + "/follow_button_states.png";
    EXPECT_TRUE(kit::testing::screenshot(board, path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
} // namespace sheets_test

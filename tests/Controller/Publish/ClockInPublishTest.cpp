// Publishing one day of a clock-in: the reminder panel for a member who has not joined, the checks
// and the single upload per "发布", what the server's answer does (reminder, dismissal, delegate,
// toast), a failure before the answer, and what leaving a quick clock-in reports.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Base/XQNavItemTool.h"
#include "Controller/ClockIn/ClockInFeature.h"
#include "Controller/Publish/XQPublishClockInViewController.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/KQUtilToast.h"
#include "kit/base/Date.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "kit/testing/Finder.h"
#include "sandbox/Router.h"

namespace {

using publish_test::PublishTest;

// Presents the clock-in publish screen over the fixture's navigation controller and checks what
// publishing, a refusal, a failure and leaving do. A recorder set as the screen's delegate keeps
// what it is told and can run a hook inside the success call, so a test sees the state at that
// very moment. Publishing tests build a model, present it, fill the form, tap, wait for
// doingPublish() to fall and settle before reading requests, events or reminders. The fixture
// holds the latest screen, flow and recorder, and each presentation replaces them.
class ClockInReports final : public XQPublishClockInViewControllerDelegate {
public:
    explicit ClockInReports(std::function<void()> onSuccess = nullptr) : onSuccess_(std::move(onSuccess)) {}
    void publishClockInViewControllerDidCancel(bool remind, kit::Date date) override
    {
        cancels.push_back({remind, date});
    }
    void publishClockInViewControllerDidSucceed(const ATTrendModel& trend) override
    {
        // The trend is stored before the hook runs, so a hook that looks at trends already finds
        // it there.
        trends.push_back(trend);
        // The hook is optional: calling an empty std::function would throw std::bad_function_call.
        if (onSuccess_)
            onSuccess_();
    }
    // One entry per cancel, in call order: first is the reminder choice, second the date that came
    // with it.
    std::vector<std::pair<bool, kit::Date>> cancels;
    std::vector<ATTrendModel> trends;

private:
    std::function<void()> onSuccess_;
};

// Shares the steps for putting one clock-in screen up at a time. A test that presents several in a
// loop dismisses the current one and settles before the next, so nav_ is free to present again.
class ClockInPublishTest : public PublishTest {
protected:
    // The reminder after a publish goes through the manager the clock-in feature installs at start-up.
    void SetUp() override
    {
        PublishTest::SetUp();
        ClockInFeature::registerFeature({});
    }

    // Drops the fixture's own references to the screen and its flow first, then lets the base
    // release what it holds.
    void releaseScreens() override
    {
        screen_.reset();
        flow_.reset();
        PublishTest::releaseScreens();
    }

    // isImg picks the title as well as the kind: 0 gives "晨跑打卡", and both 1 and 2 give "每日一鞋". The
    // expected reminder text and event values further down contain that title, so changing it here
    // breaks them.
    static ATClockInModel clockIn(int32_t id, int32_t isImg, int32_t remind)
    {
        ATClockInModel model;
        model.clockInId = id;
        model.title = isImg ? "每日一鞋" : "晨跑打卡";
        model.isImg = isImg;
        model.remind = remind;
        model.hint = "今天你打卡了吗？";
        return model;
    }

    // Without a recorder from the caller a new one is made, so its counts start at zero for each
    // presentation. The delegate is set before the screen is presented, and the window is laid out
    // after settling because tests read frames and scroll heights straight away.
    std::shared_ptr<XQPublishClockInViewController> present(const ATClockInModel& model, bool joined,
                                                            std::shared_ptr<ClockInReports> reports = nullptr)
    {
        screen_ = XQPublishClockInViewController::initWithClockIn(model, joined);
        reports_ = reports ? reports : std::make_shared<ClockInReports>();
        screen_->setDelegate(reports_);
        flow_ = kit::NavigationController::makeWithRootViewController(screen_);
        nav_->presentViewController(flow_, false);
        settle();
        layOutWindow();
        return screen_;
    }

    static std::string takeAlertTitle() { return kiv_test::takeAlert().title; }

    // Builds n characters, with a runner emoji at every index divisible by 5. For n = 500 that is
    // 100 emoji and 400 Chinese characters: 600 UTF-16 units or 1600 UTF-8 bytes. A limit counted
    // in either of those units would refuse a text that is exactly 500 characters long.
    static std::string characters(size_t n)
    {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += i % 5 == 0 ? "🏃" : "跑";
        return text;
    }

    std::shared_ptr<XQPublishClockInViewController> screen_;
    std::shared_ptr<kit::NavigationController> flow_;
    std::shared_ptr<ClockInReports> reports_;
};

TEST_F(ClockInPublishTest, TheReminderPanelShowsForAMemberWhoHasNotJoinedAtTheClockInsHour)
{
    struct Case {
        int32_t remind;
        int hour;
    };
    // Two different hours, so a panel that opened at one fixed hour would fail one of the cases.
    for (const auto& c : {Case{21, 21}, Case{7, 7}}) {
        SCOPED_TRACE(c.remind);
        auto fresh = present(clockIn(5001, 1, c.remind), false);
        // Kept for the comparison with the joined member's screen, presented later from the same
        // model.
        const double withPanel = fresh->scrollHeight();
        ASSERT_TRUE(fresh->alertPicker()->superview());
        EXPECT_TRUE(fresh->alertPicker()->switchOn());
        const auto fields = kit::date::components(fresh->alertPicker()->alertDate());
        EXPECT_EQ(fields.hour, c.hour);
        EXPECT_EQ(fields.minute, 0);
        EXPECT_EQ(fresh->title(), "每日一鞋");
        // The panel starts where the goods group line ends, within half a point.
        EXPECT_NEAR(fresh->alertPicker()->frame().origin.y,
                    fresh->goodsGroupLine()->frame().origin.y + fresh->goodsGroupLine()->frame().size.height, 0.5);
        flow_->dismissViewController(false);
        settle();
        auto joined = present(clockIn(5001, 1, c.remind), true);
        EXPECT_FALSE(joined->alertPicker()->superview());
        EXPECT_FALSE(joined->alertPicker()->switchOn());
        // Without the panel the content is exactly 260 shorter, so no gap is left where it would
        // have been.
        EXPECT_DOUBLE_EQ(withPanel - joined->scrollHeight(), 260);
        flow_->dismissViewController(false);
        settle();
    }
    // The quick clock-in's close icon replaces "取消".
    auto quick = present(clockIn(5002, 0, 7), false);
    EXPECT_TRUE(quick->leftNavItems()->leftButton()->imageForState(kit::ControlState::normal));
    EXPECT_EQ(quick->leftNavItems()->leftButton()->titleForState(kit::ControlState::normal).value_or(""), "");
    std::string path = std::string(PUBLISH_SHOTS_DIR) + "/clock-in-panel-375.png";
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, path), 0);
}

TEST_F(ClockInPublishTest, PublishChecksThenMakesOneUploadAndSucceedsInOrder)
{
    storageSandbox();
    struct Case {
        int32_t isImg;
        size_t pictures;
        size_t length;
        const char* refusal;
    };
    // Each row breaks a single rule. The first two have a short text and no picture, for both
    // kinds of clock-in; the third has its picture and is one character over the limit.
    const Case refusals[] = {
        {0, 0, 10, "请至少添加一张图片喔"}, {1, 0, 10, "请至少添加一张图片喔"}, {1, 1, 501, "长度不超过500字"}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.refusal);
        auto screen = present(clockIn(5001, c.isImg, 21), false);
        if (c.pictures)
            screen->addTagImages({tagged(80, 80)});
        screen->contentTextView()->setText(characters(c.length));
        screen->publishTaped();
        settle();
        EXPECT_EQ(takeAlertTitle(), c.refusal);
        // A refused form must be stopped before an uploader exists, not merely before its request
        // is sent.
        EXPECT_FALSE(screen->uploader());
        flow_->dismissViewController(false);
        settle();
    }

    // Starts with no scheduled reminders, so the single one counted below comes from this publish.
    kit::LocalNotificationCenter::resetSharedForTesting();
    bool dismissedBeforeDelegate = false;
    // Read inside the delegate call: after settle() the screen is gone in either order, and the
    // check could no longer tell which came first.
    auto reports = std::make_shared<ClockInReports>(
        [&] { dismissedBeforeDelegate = !nav_->presentedViewController(); });
    auto screen = present(clockIn(5001, 1, 21), false, reports);
    screen->addTagImages({tagged(80, 80, {tag("晨跑", 0.5, 0.5, 0)})});
    // Exactly at the limit: 500 characters pass where 501 were refused above.
    screen->contentTextView()->setText(characters(500));
    const auto eventsBefore = events().size();
    screen->publishTaped();
    // The second tap follows with no settling in between, while the first publish is still under
    // way.
    screen->publishTaped();
    EXPECT_TRUE(screen->doingPublish());
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(screen->view()));
    ASSERT_TRUE(waitFor([&] { return !screen->doingPublish(); }));
    settle();
    auto sent = sentParams("/trend/add");
    ASSERT_EQ(sent.size(), 1u) << "a double tap makes one upload";
    EXPECT_EQ(sent[0]["clockInId"], "5001");
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(screen->view()));
    auto scheduled = kit::LocalNotificationCenter::shared()->scheduledLocalNotifications();
    // The member has not joined and the panel's switch starts on, so the accepted publish
    // schedules one reminder, at the model's hour, 21.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].alertBody, "[每日一鞋] 时间到了");
    EXPECT_EQ(kit::date::components(scheduled[0].fireDate).hour, 21);
    EXPECT_FALSE(nav_->presentedViewController());
    ASSERT_EQ(reports->trends.size(), 1u);
    EXPECT_TRUE(dismissedBeforeDelegate);
    const auto all = events();
    // Keeps just the events recorded since the tap. Both iterators come from the one copy in all,
    // as a range needs.
    std::vector<kiv_test::Event> recorded(all.begin() + std::ptrdiff_t(eventsBefore), all.end());
    // Looks for each event anywhere in the slice, so others may be recorded around it. Exact lists
    // and their order are compared in ThePublishEventsFollowTheKindOfClockIn.
    EXPECT_NE(
        std::find(recorded.begin(), recorded.end(), kiv_test::Event{"clockIn", R"({"version_2":"clockInPicPublish"})"}),
        recorded.end());
    EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                        kiv_test::Event{"clockInCategroy", R"({"version_2":"每日一鞋_1"})"}),
              recorded.end());
}

// The publish events follow the kind: quick exactly when isImg is 0, a picture clock-in for any
// other value.
// Every accepted publish reaches the delegate once, after the dismissal, with the
// record as the server sent it: with its id, and also when the answer's record has none.
TEST_F(ClockInPublishTest, EveryAcceptedPublishIsReported)
{
    struct Case {
        const char* name;
        std::optional<kit::Json> answer; // none: the server's own answer
    };
    // Both replaced answers carry status 200 and so count as accepted; they differ in whether data
    // is an empty object or absent.
    const Case cases[] = {
        {"the server's record", std::nullopt},
        {"a record without an id", kit::Json{{"status", 200}, {"msg", "打卡成功"}, {"data", kit::Json::object()}}},
        {"no record at all", kit::Json{{"status", 200}, {"msg", "打卡成功"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& server = storageSandbox();
        if (c.answer)
            server.server().router().replace("POST", "/trend/add", sandbox::Access::login,
                                             [answer = *c.answer](sandbox::Context&) { return sandbox::Reply::json(answer); });
        bool dismissedFirst = false;
        auto reports = std::make_shared<ClockInReports>([&] { dismissedFirst = !nav_->presentedViewController(); });
        auto screen = present(clockIn(5001, 1, 21), true, reports);
        screen->addTagImages({tagged(80, 80)});
        screen->contentTextView()->setText("今天也打卡");
        screen->publishTaped();
        // Proves the publish began. Had the form been refused, the wait below would end at once
        // and say nothing about an upload.
        ASSERT_TRUE(screen->doingPublish());
        ASSERT_TRUE(waitFor([&] { return !screen->doingPublish(); }));
        settle();
        EXPECT_FALSE(nav_->presentedViewController());
        ASSERT_EQ(reports->trends.size(), 1u) << "an accepted publish is never silent";
        EXPECT_TRUE(dismissedFirst);
        // The server's own record brings a real id. With an empty or absent data the delegate
        // still gets a trend, whose trendId is 0.
        if (!c.answer)
            EXPECT_NE(reports->trends[0].trendId, 0);
        else
            EXPECT_EQ(reports->trends[0].trendId, 0);
    }
}

// The row with isImg 2 shows that the choice is zero against non-zero: a test for exactly 1 would
// record the quick event for it.
TEST_F(ClockInPublishTest, ThePublishEventsFollowTheKindOfClockIn)
{
    storageSandbox();
    struct Case {
        int32_t isImg;
        std::vector<kiv_test::Event> expected;
    };
    const Case cases[] = {
        {0, {{"clockIn", R"({"version_2":"clockInPublish"})"}}},
        {1,
         {{"clockIn", R"({"version_2":"clockInPicPublish"})"}, {"clockInCategroy", R"({"version_2":"每日一鞋_1"})"}}},
        {2,
         {{"clockIn", R"({"version_2":"clockInPicPublish"})"}, {"clockInCategroy", R"({"version_2":"每日一鞋_1"})"}}},
    };
    // The cases publish clock-ins 5101, 5102 and 5103, so none publishes the same one as another.
    int32_t clockInId = 5101;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isImg);
        auto screen = present(clockIn(clockInId++, c.isImg, 21), true);
        screen->addTagImages({tagged(80, 80)});
        screen->contentTextView()->setText("今天也打卡");
        const auto before = events().size();
        screen->publishTaped();
        ASSERT_TRUE(waitFor([&] { return !screen->doingPublish(); }));
        settle();
        const auto all = events();
        std::vector<kiv_test::Event> recorded;
        // Other events are left out but the order is kept, so a missing, repeated or swapped
        // clock-in event fails the comparison.
        for (auto it = all.begin() + std::ptrdiff_t(before); it != all.end(); ++it)
            if (it->name == "clockIn" || it->name == "clockInCategroy")
                recorded.push_back(*it);
        EXPECT_EQ(recorded, c.expected);
        // An accepted publish may have closed the screen already; it is dismissed here only if it
        // is still up.
        if (nav_->presentedViewController()) {
            nav_->dismissViewController(false);
            settle();
        }
    }
}

// Hands the outcome straight to clockInUploadControllerFinish, so no request is made and both
// outcomes take the same path.
TEST_F(ClockInPublishTest, ARefusalOrAFailureKeepsTheFormAndAllowsAnotherPublish)
{
    struct Case {
        const char* name;
        std::optional<int32_t> status; // none: no answer at all
        const char* toast;
    };
    const Case cases[] = {
        {"refused", 400, "今日已打卡"},
        {"nothing reached the server", std::nullopt, XQPublishClockInViewController::kUploadFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears reminders left by earlier publishes. This member's switch is on, so a publish
        // taken as accepted would schedule one, and the empty list below shows that none was.
        kit::LocalNotificationCenter::resetSharedForTesting();
        auto screen = present(clockIn(5001, 1, 21), false);
        screen->addTagImages({tagged(80, 80)});
        screen->contentTextView()->setText("今天的鞋");
        std::shared_ptr<ATTrendAddResult> result;
        // With no status, result stays null, which is how the screen learns that no answer came.
        // It then shows its own text; with a status it shows the server's msg.
        if (c.status) {
            result = std::make_shared<ATTrendAddResult>();
            result->status = *c.status;
            result->msg = c.toast;
        }
        screen->clockInUploadControllerFinish(result);
        settle();
        EXPECT_FALSE(screen->doingPublish());
        EXPECT_FALSE(kit::ProgressHUD::HUDForView(screen->view()));
        // Must hold before back() is called, which is undefined on an empty vector. Only the
        // latest toast is compared, since the list is not cleared between cases.
        ASSERT_FALSE(KQUtil::recentToasts().empty());
        EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        EXPECT_EQ(nav_->presentedViewController(), flow_);
        EXPECT_EQ(screen->contentTextView()->text(), "今天的鞋");
        EXPECT_TRUE(kit::LocalNotificationCenter::shared()->scheduledLocalNotifications().empty());
        EXPECT_TRUE(reports_->trends.empty());
        flow_->dismissViewController(false);
        settle();
    }
}

TEST_F(ClockInPublishTest, LeavingAQuickClockInReportsTheReminderChoice)
{
    struct Case {
        const char* name;
        int32_t isImg;
        bool joined;
        bool switchOn;
        bool reported;
        bool remind;
    };
    // The three quick rows report a cancel and the picture clock-in reports none, even with its
    // switch on. For a joined member remind is false.
    const Case cases[] = {
        {"quick, not joined, switch on", 0, false, true, true, true},
        {"quick, not joined, switch off", 0, false, false, true, false},
        {"quick, joined", 0, true, false, true, false},
        {"picture clock-in", 1, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = present(clockIn(5002, c.isImg, 7), c.joined);
        // A joined member has no panel on screen, so the switch is left alone and that row's
        // switchOn has no effect.
        if (!c.joined)
            screen->alertPicker()->setSwitchOn(c.switchOn);
        const kit::Date before = kit::date::now();
        ASSERT_TRUE(kiv_test::tapBackItem(screen)); // nothing written: it closes at once
        settle();
        EXPECT_FALSE(nav_->presentedViewController());
        // Stops the test on a wrong count, so reading cancels[0] below stays in bounds.
        ASSERT_EQ(reports_->cancels.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports_->cancels[0].first, c.remind);
            // With a reminder the date carries the model's hour, 7. Without one it is about the
            // moment of leaving, within 1 of the time read just before the tap.
            if (c.remind)
                EXPECT_EQ(kit::date::components(reports_->cancels[0].second).hour, 7);
            else
                EXPECT_NEAR(reports_->cancels[0].second, before, 1);
        }
    }
}

} // namespace

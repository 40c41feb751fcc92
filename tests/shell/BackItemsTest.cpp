// Every screen that features open by name, and the screens of the identify and publish flows, leave
// by their back item (or close by their close item), tapped at its place through the window at the
// three widths: an item covered by a title view (an author bar, a search field, a strip of titles)
// takes no tap and fails here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HostedAppTest.h"

#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "Controller/Identify/XQIdentifyReplyController.h"
#include "Controller/Identify/XQMyIdentifyViewController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "Controller/Trends/XQTrendsHotSuperStarViewController.h"
#include "core/ScreenRouter.h"
#include "kit/base/Json.h"
#include "kit/testing/Finder.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/NavigationBar.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQViewController.h"

namespace {

class BackItemsTest : public kiv_test::HostedAppTest {
protected:
    const char* homeTag() const override { return "back-items"; }

    void TearDown() override
    {
        ScreenRouter::shared().resetForTesting();
        HostedAppTest::TearDown();
    }
};

TEST_F(BackItemsTest, EveryScreenOpenedByNameLeavesByItsBackItem)
{
    sandbox(10001);
    registerFeatures(); // as the program does at launch
    struct Case {
        const char* className;
        kit::Json parameters;
        bool presented = false; // shown in a navigation of its own over the opener, closed by its item
        // Makes the screen where no feature opens it by name.
        std::function<std::shared_ptr<kit::ViewController>()> make = nullptr;
        // The button of the alert the close item asks first, tapped to confirm.
        const char* confirm = nullptr;
        // Seconds the member waits before the tap (a hint shown over the screen at its opening).
        double wait = 0;
    };
    const std::vector<Case> cases = {
        // Trends and trend detail.
        {"XQTrendsDetailViewController", {{"trendId", 2002}}},
        {"XQTrendsTopicDetailViewController", {{"topicId", 1}}},
        {"XQTagImageListViewController", {{"tagId", 31}, {"tagName", "AJ1"}}},
        {"XQFansListViewController", {{"typeId", 3}, {"userId", 2002}}},
        // Topics and posts.
        {"XQPostsWarpViewController", {{"forumId", 4001}}},
        {"XQPostsDetailViewController", {{"postsId", 4301}}},
        {"XQForumPreCreateViewController", kit::Json::object()},
        {"XQForumCreatePostsViewController", kit::Json::object()},
        {"XQPersonalForumViewController", {{"userId", 10001}}},
        {"XQSearchTopicViewController", kit::Json::object()},
        {"XQForumHotListController", kit::Json::object()},
        // Identify.
        {"XQIdentifyHomeController", kit::Json::object()},
        {"XQIdentifyCheatsController", kit::Json::object()},
        {"XQIdentifyDetailViewController", {{"identifyId", 8101}}},
        {"XQMyIdentifyViewController", {}, false, [] { return XQMyIdentifyViewController::init(); }},
        {"XQIdentifyReplyController", {}, false, [] { return XQIdentifyReplyController::initWithIdentiyfId(8101); }},
        {"XQRequestIdentifyViewController", {}, true,
         [] { return XQRequestIdentifyViewController::initWithIdentifyType(0); }, "放弃", 5},
        {"XQTrendsHotSuperStarViewController", {}, false,
         [] { return XQTrendsHotSuperStarViewController::initWithTitle("球星"); }},
        // Publish, goods and the short-video tools.
        {"XQLinkGoodsViewController", kit::Json::object()},
        {"XQPublishCreateForumViewController", {{"forumTitle", "新话题"}}, true},
        {"XQVideoTempViewController", kit::Json::object(), true},
        // Login (from a trend page's guest box).
        {"XQLoginViewController", kit::Json::object()},
        {"XQTavuLoginController", kit::Json::object()},
        {"XQRegisterViewController", kit::Json::object()},
    };
    kiv_test::forEachScreenWidth([&](double) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.className);
            openHostWindow();
            auto screen = c.make ? c.make() : ScreenRouter::shared().make(c.className, c.parameters);
            ASSERT_TRUE(screen) << "not registered";
            std::shared_ptr<kit::NavigationController> flow;
            if (c.presented) {
                flow = kit::NavigationController::makeWithRootViewController(screen);
                nav_->presentViewController(flow, false);
            } else {
                push(screen);
            }
            auto shownBy = c.presented ? flow : nav_;
            // What the screen asked for at its start has come (it may lay its bar out again).
            waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; });
            settle();
            ASSERT_EQ(shownBy->topViewController(), screen);
            std::shared_ptr<kit::View> back;
            if (shownBy->isNavigationBarHidden()) {
                // Without the bar: the back button of the screen's own bar (over a header picture),
                // or of its dark login form.
                if (auto login = std::dynamic_pointer_cast<XQLoginViewController>(screen))
                    back = login->backButton();
                else if (auto tavu = std::dynamic_pointer_cast<XQTavuLoginController>(screen))
                    back = tavu->backButton();
                else if (auto own = std::dynamic_pointer_cast<XQViewController>(screen); own && own->customBar()->superview())
                    back = own->customBar()->backButton();
                ASSERT_TRUE(back) << "no back button without the bar";
            } else {
                back = kiv_test::backItemView(shownBy);
                if (auto title = screen->navigationItem().titleView())
                    EXPECT_GE(title->frame().x(), back->frame().maxX()) << "the title view covers the back item";
            }
            ASSERT_TRUE(back);
            if (c.wait > 0) {
                advance(c.wait);
                settle();
            }
            EXPECT_TRUE(kiv_test::tapView(back)) << "the back item is covered";
            settle();
            if (c.confirm) {
                auto button = kit::testing::findViewByText(c.confirm);
                ASSERT_TRUE(button) << "no alert asked first";
                EXPECT_TRUE(kiv_test::tapView(button));
                settle();
            }
            EXPECT_EQ(nav_->topViewController(), root_) << "the back item did not leave";
            EXPECT_FALSE(nav_->presentedViewController()) << "the close item did not close";
            nav_->popToRootViewControllerAnimated(false);
            settle();
        }
    });
}

} // namespace

/*
 * Drives the shared restriction manager through its alert window and checks what reaches the
 * sandbox server and the caller. Each test asks a question with restrictUser, taps a button or the
 * veil around the alert, then waits for the answer or for unfinished requests to end. Finished
 * records the answers, and shownAlert hands over the window once it has had time to appear. The
 * manager is one instance shared by the tests, so each test begins by asking its own question.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/users/ATUsersAddRestrictionFacade.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/net/HttpSession.h"
#include "sandbox/Server.h"

#include "Util/XQRestrictManager.h"
#include "UtilFixture.h"
#include "Util/XQAlertWindow.h"

namespace {

// The handler captures this object by address, so it must stay in place and outlive the request.
// The counter tells a single answer from a repeated one.
struct Finished {
    int calls = 0;
    std::shared_ptr<ATUsersAddRestrictionResult> result;
    std::optional<kit::Error> error;

    XQRestrictManager::Finished handler()
    {
        return [this](std::shared_ptr<ATUsersAddRestrictionResult> r, std::optional<kit::Error> e) {
            ++calls;
            result = std::move(r);
            error = std::move(e);
        };
    }
};

class RestrictManagerTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        login(10001);
    }

    std::shared_ptr<XQAlertWindow> shownAlert()
    {
        advance(0.3);
        return XQRestrictManager::sharedInstance().alertWindow();
    }
};

TEST_F(RestrictManagerTest, AsksAndSendsTheLatestUserId)
{
    Finished finished;
    auto& manager = XQRestrictManager::sharedInstance();
    manager.restrictUser(10003, [](auto, auto) { ADD_FAILURE() << "a replaced question never answers"; });
    // Holding the first window keeps it alive, so the second cannot reuse its address and the
    // inequality below really compares two windows.
    auto replaced = manager.alertWindow();
    manager.restrictUser(10002, finished.handler());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert, replaced);
    EXPECT_TRUE(alert->isShowing());
    EXPECT_EQ(alert->titleLabel()->text(), "加入黑名单");
    EXPECT_EQ(alert->subLabel()->text(), "Ta将不能回复我的私信、动态、话题\n在\"我-设置\"可以取消");
    EXPECT_EQ(alert->leftButton()->titleForState(kit::ControlState::normal), "再忍忍Ta");
    EXPECT_EQ(alert->rightButton()->titleForState(kit::ControlState::normal), "拉黑Ta");

    ASSERT_TRUE(kit::testing::tap(alert->rightButton()));
    // A second tap while the window fades out reaches nothing: one request, one answer.
    kit::testing::tap(alert->rightButton());
    ASSERT_TRUE(waitFor([&] { return finished.calls > 0; }));
    // The first answer does not rule out a second request still under way. Once no task is
    // unfinished, the counts of one below are final.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/users/addRestriction") == 0; }));
    EXPECT_EQ(finished.calls, 1);
    ASSERT_TRUE(finished.result);
    EXPECT_EQ(finished.result->status, 200);
    EXPECT_FALSE(finished.error);
    auto sent = sandbox().requestLog("/users/addRestriction");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.value("userId", ""), "10002");
    advance(0.3);
    EXPECT_FALSE(alert->isShowing());
}

TEST_F(RestrictManagerTest, CancelOrVeilSendsNothing)
{
    Finished finished;
    auto& manager = XQRestrictManager::sharedInstance();
    manager.restrictUser(10002, finished.handler());
    ASSERT_TRUE(kit::testing::tap(shownAlert()->leftButton()));
    advance(0.3);
    manager.restrictUser(10002, finished.handler());
    // A point near the window's corner misses the buttons and hits the veil. Both rounds share one
    // Finished, so zero calls at the end covers the button and the veil.
    kit::testing::tapAt(shownAlert()->window(), {5, 5});
    advance(0.3);
    EXPECT_FALSE(manager.alertWindow()->isShowing());
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount("/users/addRestriction") == 0; }));
    EXPECT_EQ(finished.calls, 0);
    EXPECT_TRUE(sandbox().requestLog("/users/addRestriction").empty());
}

TEST_F(RestrictManagerTest, TransportFailureReachesTheCaller)
{
    sandbox::Fault fault;
    // The connection is dropped, so the caller gets an error and no result, the reverse of the
    // successful case.
    fault.kind = sandbox::Fault::Kind::drop;
    sandbox().server().setFault("/users/addRestriction", fault);
    Finished finished;
    XQRestrictManager::sharedInstance().restrictUser(10002, finished.handler());
    ASSERT_TRUE(kit::testing::tap(shownAlert()->rightButton()));
    ASSERT_TRUE(waitFor([&] { return finished.calls > 0; }));
    EXPECT_FALSE(finished.result);
    EXPECT_TRUE(finished.error);
}

} // namespace

// The invite code page opened from the profile screen's "我的邀请码": what each kind of details
// shows and opens, and the four shares in their order with the code escaped in the link.
#include "tests/Controller/Me/MeTestSupport.h"

#include "core/ScreenRouter.h"

#include "Controller/Account/XQUserInfoViewController.h"
#include "Controller/Me/XQInviteCodeViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "kit/services/WeChatSDK.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "ui/XQWebViewController.h"

namespace {

// Walks to the invite code page as a member would and checks what it shows, opens and sends.
// openFromProfile goes from the profile screen to the page and hands it back, so a test has to
// call launch before it. The parameterised suite builds on the same fixture and launches once per
// member id, each id giving another kind of details. The share test changes the member's code in
// the sandbox store before launching, then reads the SDK outbox after each tap. The last two tests
// skip the walk: one calls a static function, the other builds the page directly.
class InviteCodeTest : public kiv_test::MeScreensTest {
protected:
    // The profile screen, then its "我的邀请码" row.
    std::shared_ptr<XQInviteCodeViewController> openFromProfile()
    {
        show(ScreenRouter::shared().make("XQUserInfoViewController"));
        auto profile = topAs<XQUserInfoViewController>();
        EXPECT_TRUE(profile);
        // The ASSERT macros return nothing and cannot stand in a function with a result, so
        // failures are recorded with EXPECT and nullptr tells the caller to stop.
        if (!profile)
            return nullptr;
        settle();
        auto table = profile->tableView();
        // Moves section 3, row 0 into view without animation and lays the window out, so the text
        // search below looks at a table already standing there.
        table->scrollToRowAtIndexPath({3, 0}, kit::TableViewScrollPosition::top, false);
        profile->view()->window()->layoutIfNeeded();
        auto label = kit::testing::findViewByText(table, "我的邀请码");
        // The text is found on a view inside the row. The loop climbs its superviews until it
        // meets the cell, so the tap goes to the row; label ends as null if no ancestor is a cell.
        while (label && !std::dynamic_pointer_cast<kit::TableViewCell>(label))
            label = label->superview();
        EXPECT_TRUE(kiv_test::tapView(label));
        settle();
        auto page = topAs<XQInviteCodeViewController>();
        EXPECT_TRUE(page);
        if (page)
            EXPECT_TRUE(waitFor([&] { return !requestParams("/users/code").empty(); }));
        settle();
        return page;
    }
};

// linkShown covers the detail button and the description label together; opens is looked at only
// when linkShown is true.
struct DetailCase {
    int64_t member;
    bool linkShown;
    const char* opens; // "trend", "web" or "" for nothing
};

class InviteDetailTest : public InviteCodeTest, public ::testing::WithParamInterface<DetailCase> {};

// The sandbox answers each member's code with another kind (sandbox/handlers/Profile.cpp).
INSTANTIATE_TEST_SUITE_P(Kinds, InviteDetailTest,
                         ::testing::Values(DetailCase{10001, true, "trend"}, DetailCase{10002, false, ""},
                                           DetailCase{10003, true, "web"}, DetailCase{10004, true, ""},
                                           DetailCase{10005, true, ""}, DetailCase{10006, true, ""}));

TEST_P(InviteDetailTest, TheDetailsShowAndOpenByTheirKind)
{
    const DetailCase& c = GetParam();
    launch(c.member);
    auto page = openFromProfile();
    ASSERT_TRUE(page);
    // Member 10002 has no link to wait for, so its condition holds at once and the settle below
    // gives the page its time.
    ASSERT_TRUE(waitFor([&] { return page->userCodeModel().has_value() || !page->detailButton()->isHidden() || c.member == 10002; }));
    settle();
    EXPECT_EQ(page->title(), "邀请码");
    EXPECT_EQ(page->detailButton()->isHidden(), !c.linkShown);
    EXPECT_EQ(page->descLabel()->isHidden(), !c.linkShown);
    if (!c.linkShown)
        return;
    // The count before the tap is the index of the first event after it: with 4 events recorded,
    // the tap's own is after[4].
    auto before = events().size();
    ASSERT_TRUE(kiv_test::tapView(page->detailButton()));
    settle();
    auto after = events();
    ASSERT_GT(after.size(), before);
    EXPECT_EQ(after[before], (kiv_test::Event{"complement", R"({"version_2":"detail"})"}));
    // Copied into a std::string so that == compares the text and not the pointers.
    std::string opens = c.opens;
    if (opens == "trend")
        EXPECT_TRUE(topAs<XQTrendsDetailViewController>());
    else if (opens == "web")
        EXPECT_TRUE(topAs<XQWebViewController>());
    else
        EXPECT_EQ(top(), page);
}

TEST_F(InviteCodeTest, TheSharesGoLeftToRightToWeChatMomentsWeiboAndQQWithTheCodeEscaped)
{
    // The new code holds a space and an ampersand, which would break or cut short a link's query
    // if they went in unescaped.
    sandbox().server().store().update("members", [](kit::Json& d) {
        for (auto& m : d["members"])
            if (m["userId"] == 10001)
                m["code"] = "KIV 0&1";
    });
    launch();
    auto page = openFromProfile();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inviteCodeLabel()->text(), "KIV 0&1");
    struct Case {
        std::shared_ptr<kit::Button> button;
        const char* sdk;
        const char* target;
    };
    for (const Case& c : {Case{page->weiChatButton(), "wechat", "session"}, Case{page->momentButton(), "wechat", "timeline"},
                          Case{page->sinaButton(), "weibo", "weibo"}, Case{page->qqButton(), "qq", "qq"}}) {
        SCOPED_TRACE(c.target);
        // Weibo and QQ shares are read from this same outbox, told apart by the sdk field. Each
        // tap must add exactly one request.
        auto before = kit::WeChatSDK::shared().outbox().requests().size();
        ASSERT_TRUE(kiv_test::tapView(c.button));
        settle();
        auto requests = kit::WeChatSDK::shared().outbox().requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& r = requests.back();
        EXPECT_EQ(r.value("sdk", ""), c.sdk);
        EXPECT_EQ(r.value("target", ""), c.target);
        // Searches the whole request as text, so it does not matter which field carries the link.
        // "KIV 0&1" has to appear as KIV%200%261.
        std::string whole = r.dump();
        EXPECT_NE(whole.find("KIV%200%261"), std::string::npos) << whole;
    }
    // Going back records first.
    auto before = events().size();
    ASSERT_TRUE(kiv_test::tapBackItem(page));
    settle();
    auto after = events();
    ASSERT_GT(after.size(), before);
    EXPECT_EQ(after[before], (kiv_test::Event{"inviteCodePage", R"({"version_2":"back"})"}));
}

TEST_F(InviteCodeTest, TheShareRowGapFollowsTheScreen)
{
    struct Case {
        double width, gap;
    };
    // The three gaps all equal (width - 240) / 3: (375 - 240) / 3 = 45 and (414 - 240) / 3 = 58.
    // At 320 the result is 26.67 and has no exact double, hence the tolerance.
    for (const Case& c : {Case{320, 80.0 / 3}, Case{375, 45}, Case{414, 58}})
        EXPECT_NEAR(XQInviteCodeViewController::shareGap(c.width), c.gap, 1e-9);
}

TEST_F(InviteCodeTest, Screenshots)
{
    launch(10003);
    kiv_test::forEachScreenWidth([&](double width) {
        auto page = XQInviteCodeViewController::initWithInviteCode("KIV0003", nullptr, "篮球场上的AJ");
        auto host = openPushed(page);
        // The detail button appears only with the page's details, so the picture is not taken of a
        // half-filled page.
        ASSERT_TRUE(waitFor([&] { return !page->detailButton()->isHidden(); }));
        settle();
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("invite-code", width)));
        host.window->setHidden(true);
    });
}

} // namespace

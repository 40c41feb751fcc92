// The member page in the running program: own and other pages, the info cell's height and buttons,
// the follow counts the page keeps, the blacklist entry, the ban button for administrators, the
// chat rule and the deletion of a trend from the detail container.
#include "tests/Controller/Me/MeTestSupport.h"

#include <algorithm>
#include <optional>
#include "Util/IM/XQChatManager.h"

#include "Controller/Chat/XQSingleChatViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "api/users/ATUsersBannedUserFacade.h"
#include "View/Me/XQMyInfoCollectionViewCell.h"
#include "View/Me/XQMyTrendsCollectionView.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/services/IMClient.h"
#include "sandbox/ImService.h"
#include "sandbox/Im.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQFollowButtonView.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "View/Me/XQMyHeaderView.h"
#include "kit/base/Text.h"
#include "Model/Routes/BrowserRoutes.h"
#include "core/ScreenRouter.h"

namespace {

class MemberPageTest : public kiv_test::MeScreensTest {
protected:
    std::shared_ptr<XQMyPageViewController> openPage(int32_t userId)
    {
        show(XQMyPageViewController::initWithUserId(userId));
        auto page = topAs<XQMyPageViewController>();
        EXPECT_TRUE(page);
        if (page)
            EXPECT_TRUE(waitFor([&] { return page->userInfo().has_value() && !page->isRequestFirstPage(); }));
        settle();
        return page;
    }
    std::shared_ptr<XQMyInfoCollectionViewCell> infoCell(const std::shared_ptr<XQMyPageViewController>& page)
    {
        page->collectionView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQMyInfoCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, 0}));
    }
};

TEST_F(MemberPageTest, OwnAndOtherPagesDifferInTheirButtons)
{
    launch();
    struct Case {
        int32_t member;
        bool own;
    };
    for (const Case& c : {Case{10001, true}, Case{10002, false}}) {
        SCOPED_TRACE(c.member);
        auto page = openPage(c.member);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), "个人资料");
        EXPECT_EQ(page->isOwnPage(), c.own);
        EXPECT_EQ(page->navigationItem().rightBarButtonItem() != nullptr, !c.own);
        auto params = requestParams("/users/page");
        ASSERT_FALSE(params.empty());
        EXPECT_EQ(kit::json::text(params.back(), "userId"), std::to_string(c.member));
        EXPECT_FALSE(params.back().contains("limit"));
        auto cell = infoCell(page);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->messageButton()->isHidden(), c.own);
        EXPECT_EQ(cell->followButtonController()->followButtonView()->isHidden(), c.own);
        // The logged-in member is an administrator of the sandbox: the ban button shows on both.
        EXPECT_TRUE(cell->bannedButton()->superview() != nullptr);
        EXPECT_EQ(cell->favedNumLabel()->text().rfind("被赞 ", 0), 0u);
        back();
    }
}

TEST_F(MemberPageTest, AMemberWhoIsNoAdministratorSeesNoBanButtonAndTheServerRefusesBans)
{
    launch(10002);
    auto page = openPage(10003);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageModel()->isAdmin, 0);
    auto cell = infoCell(page);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->bannedButton()->superview(), nullptr);
    // Asked all the same, the server refuses.
    std::optional<ATUsersBannedUserResult> answer;
    ATUsersBannedUserFacade().bannedUserbannedTime(1, 10003, [&](auto result, auto, auto) {
        answer = result ? *result : ATUsersBannedUserResult{};
    });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_NE(answer->status, 200);
    EXPECT_EQ(answer->msg, "没有权限");
}

// An administrator's ban sheet: each length bans the member for that many days ("永久" 1000), "反垃圾"
// marks the member as a spammer; the page then shows the server's word.
TEST_F(MemberPageTest, TheBanSheetBansForEachLengthOrMarksASpammer)
{
    launch();
    auto page = openPage(10004);
    ASSERT_TRUE(page);
    ASSERT_NE(page->pageModel()->isAdmin, 0);
    struct Case {
        const char* row;
        const char* path;
        const char* bannedTime; // none for the spam mark
        const char* shown;
    };
    for (const Case& c : {Case{"一天", "/users/bannedUser", "1", "已禁言"}, Case{"三天", "/users/bannedUser", "3", "已禁言"},
                          Case{"七天", "/users/bannedUser", "7", "已禁言"}, Case{"永久", "/users/bannedUser", "1000", "已禁言"},
                          Case{"反垃圾", "/users/antispam", nullptr, "已标记"}}) {
        SCOPED_TRACE(c.row);
        auto cell = infoCell(page);
        ASSERT_TRUE(cell && cell->bannedButton()->superview());
        ASSERT_TRUE(kiv_test::tapView(cell->bannedButton()));
        settle();
        const size_t before = requestParams(c.path).size();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(c.row)));
        ASSERT_TRUE(waitFor([&] { return requestParams(c.path).size() == before + 1; }));
        const kit::Json sent = requestParams(c.path).back();
        EXPECT_EQ(kit::json::text(sent, "userId"), "10004");
        if (c.bannedTime)
            EXPECT_EQ(kit::json::text(sent, "bannedTime"), c.bannedTime);
        else
            EXPECT_FALSE(sent.contains("bannedTime"));
        EXPECT_TRUE(waitFor([&] {
            auto toasts = KQUtil::recentToasts();
            return !toasts.empty() && toasts.back() == c.shown;
        }));
        // The toast goes before the next tap.
        advance(3);
        settle();
        KQUtil::clearRecentToasts();
    }
}

TEST_F(MemberPageTest, TheInfoCellIsTallerForABioOfMoreThanOneLine)
{
    struct Case {
        std::string bio;
        double height;
    };
    for (const Case& c : {Case{"", 108}, Case{"一行的简介", 108},
                          Case{"很长很长的简介，写了好几行字，一直写下去，直到它在屏幕上折成两行或者更多行为止，还要再多写一些", 128}}) {
        SCOPED_TRACE(c.bio);
        EXPECT_EQ(XQMyInfoCollectionViewCell::heightForIdiograph(c.bio), c.height);
    }
}

TEST_F(MemberPageTest, FollowsMadeElsewhereMoveTheOwnPagesCountOnly)
{
    launch();
    auto own = openPage(10001);
    ASSERT_TRUE(own && own->myTotalModel());
    auto other = openPage(10002);
    ASSERT_TRUE(other && other->myTotalModel());
    int ownBefore = own->myTotalModel()->followNum;
    int otherBefore = other->myTotalModel()->followNum;
    auto before = events().size();
    kit::NotificationCenter::defaultCenter().post("addFollowNotice");
    settle();
    EXPECT_EQ(own->myTotalModel()->followNum, ownBefore + 1);
    EXPECT_EQ(other->myTotalModel()->followNum, otherBefore);
    // Each live page records the follow once.
    auto after = events();
    ASSERT_EQ(after.size(), before + 2);
    EXPECT_EQ(after.back(), (kiv_test::Event{"profile", R"({"version_1":"follow"})"}));
    kit::NotificationCenter::defaultCenter().post("delFollowNotice");
    settle();
    EXPECT_EQ(own->myTotalModel()->followNum, ownBefore);
    EXPECT_EQ(other->myTotalModel()->followNum, otherBefore);
}

TEST_F(MemberPageTest, BlacklistingAsksThenTellsTheServersAnswer)
{
    launch();
    auto page = openPage(10004);
    ASSERT_TRUE(page);
    auto more = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(more && more->customView());
    ASSERT_TRUE(kiv_test::tapView(more->customView()));
    settle();
    auto sheet = page->actionSheetView();
    ASSERT_TRUE(sheet->isShowing());
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText("加入黑名单")));
    settle();
    // The alert window of the restrict manager asks first.
    auto confirm = kit::testing::findViewByText("拉黑Ta");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(kiv_test::tapView(confirm));
    ASSERT_TRUE(waitFor([&] { return !requestParams("/users/addRestriction").empty(); }));
    settle();
    EXPECT_EQ(kit::json::text(requestParams("/users/addRestriction").back(), "userId"), "10004");
    EXPECT_TRUE(waitFor([&] {
        auto toasts = KQUtil::recentToasts();
        return !toasts.empty() && toasts.back() == "已加入黑名单";
    }));
}

TEST_F(MemberPageTest, AChatNeedsAFollowFirst)
{
    launch();
    // The member's IM link opens once the first frame is on screen, as the screen's compositor says.
    kit::firstFrameDrawn();
    ASSERT_TRUE(advanceUntil([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
    auto page = openPage(10005);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->pageModel()->isFollow, 0);
    auto cell = infoCell(page);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(kiv_test::tapView(cell->messageButton()));
    settle();
    auto alert = kiv_test::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "关注Ta才能发小纸条");
    ASSERT_TRUE(tapAlertButton("关注Ta"));
    ASSERT_TRUE(waitFor([&] { return page->pageModel()->isFollow != 0; }));
    settle();
    auto follows = requestParams("/users/addFollows");
    ASSERT_FALSE(follows.empty());
    // Nothing opened by itself after the follow.
    EXPECT_EQ(top(), page);

    // The next tap on "私信" opens the chat with that member, in the members' one conversation
    // (its attributes name both sides).
    cell = infoCell(page);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(kiv_test::tapView(cell->messageButton()));
    ASSERT_TRUE(advanceUntil([&] { return topAs<XQSingleChatViewController>() != nullptr; }, 30));
    settle();
    EXPECT_EQ(kiv_test::visibleAlert(), nullptr);
    auto chat = topAs<XQSingleChatViewController>();
    EXPECT_EQ(chat->targetUser().userId, 10005);
    EXPECT_EQ(chat->title(), page->userInfo()->userName);
    const auto& members = chat->conversation()->members();
    EXPECT_NE(std::find(members.begin(), members.end(), "10005"), members.end());
    EXPECT_EQ(kit::json::integer(chat->conversation()->attributes(), "userid_to"), 10005);
    EXPECT_EQ(kit::json::integer(chat->conversation()->attributes(), "userid_from"), 10001);
}

// The member's own IM server (the sandbox's Prosody), which a test can stop and start again.
class MemberPageOnIMServerTest : public MemberPageTest {
protected:
    sandbox::InProcess::Options sandboxOptions() const override
    {
        sandbox::InProcess::Options options;
        options.im = true;
        return options;
    }
    sandbox::ImServer& imServer() { return sandbox().server().im()->server(); }
    void launchOnIMServer()
    {
        auto& im = imServer();
        kit::IMService::shared().useServer(kit::IMServerSettings{im.host(), im.port(), im.domain(), im.roomDomain()});
        kit::IMService::shared().setTimeout(5);
        launch();
        kit::firstFrameDrawn();
        ASSERT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 60));
        settle();
    }
    // Waits for the link to open again: the server answers in real time, the manager's retries
    // come on the virtual clock.
    bool linkOpensAgain()
    {
        for (int tries = 0; tries < 40; ++tries) {
            if (waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 5))
                return true;
            advance(3.1);
        }
        return false;
    }
};

// With the IM server stopped, "私信" to a followed member opens nothing and shows nothing; the
// page keeps its rows and follow state, and the link is opened again, so that once the server is
// back the next tap opens the chat.
TEST_F(MemberPageOnIMServerTest, WithTheIMServerStoppedAChatOpensNothingUntilTheLinkIsBack)
{
    launchOnIMServer();
    auto page = openPage(10002);
    ASSERT_TRUE(page);
    ASSERT_NE(page->pageModel()->isFollow, 0) << "the sample member follows 10002";
    const size_t rows = page->trendModelArray().size();
    auto client = XQChatManager::sharedInstance().defaultClient();
    imServer().stop();
    ASSERT_TRUE(waitFor([&] { return client->status() != kit::IMClientStatus::opened; }, 60));
    KQUtil::clearRecentToasts();

    auto cell = infoCell(page);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(kiv_test::tapView(cell->messageButton()));
    // The refused conversation closes the link, which is opened again (and fails while the server
    // is away).
    ASSERT_TRUE(waitFor([&] { return client->status() == kit::IMClientStatus::opening ||
                                     client->status() == kit::IMClientStatus::closed; }, 60));
    settle();
    EXPECT_EQ(top(), page);
    EXPECT_EQ(kiv_test::visibleAlert(), nullptr);
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_FALSE(XQChatManager::sharedInstance().openLinkSucceed());
    EXPECT_EQ(page->trendModelArray().size(), rows);
    EXPECT_NE(page->pageModel()->isFollow, 0);

    ASSERT_TRUE(imServer().start()) << imServer().error();
    ASSERT_TRUE(linkOpensAgain());
    settle();
    cell = infoCell(page);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(kiv_test::tapView(cell->messageButton()));
    ASSERT_TRUE(waitFor([&] { return topAs<XQSingleChatViewController>() != nullptr; }, 60));
    settle();
    EXPECT_EQ(topAs<XQSingleChatViewController>()->targetUser().userId, 10002);
}

TEST_F(MemberPageTest, ADeletedTrendLeavesTheGridAndTheCachedPage)
{
    launch();
    auto page = openPage(10001);
    ASSERT_TRUE(page);
    auto trends = page->trendModelArray();
    ASSERT_GE(trends.size(), 2u);
    auto gone = trends[0].trendId;
    page->deleteTrendCoterieType(0, gone);
    settle();
    EXPECT_EQ(page->collectionView()->numberOfItemsInSection(1), static_cast<int64_t>(trends.size() - 1));
    auto record = RZAutoCodingWarp::readFromFileName("XQMyPageViewController_10001");
    for (const auto& row : record->modelArray())
        if (auto t = row.as<ATTrendModel>())
            EXPECT_NE(t->trendId, gone);
    // One it does not hold only reloads.
    page->deleteTrendCoterieType(0, 999999);
    EXPECT_EQ(page->collectionView()->numberOfItemsInSection(1), static_cast<int64_t>(trends.size() - 1));
}

// The grid keeps each square in its column: a last line of one or two squares starts at the left,
// as a full line does, instead of spreading to the edges.
TEST_F(MemberPageTest, TheGridKeepsEverySquareInItsColumn)
{
    launch();
    auto page = openPage(10001);
    ASSERT_TRUE(page);
    auto collection = page->collectionView();
    const int64_t n = collection->numberOfItemsInSection(1);
    ASSERT_GE(n, 4);
    ASSERT_NE(n % 3, 0) << "the sample member's last line is not full";
    auto frameOf = [&](int64_t i) {
        auto a = collection->collectionViewLayout()->layoutAttributesForItemAtIndexPath({1, i});
        return a ? a->frame : kit::Rect{};
    };
    const double side = frameOf(0).width();
    EXPECT_NEAR(frameOf(0).minX(), 10, 0.01);
    EXPECT_NEAR(frameOf(2).maxX(), collection->bounds().width() - 10, 0.01);
    for (int64_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameOf(i).minX(), frameOf(i % 3).minX());
        EXPECT_EQ(frameOf(i).width(), side);
    }
    // The cells on screen stand where the layout says.
    collection->layoutIfNeeded();
    auto last = collection->cellForItemAtIndexPath({1, n - 1});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->frame().minX(), frameOf((n - 1) % 3).minX());
}

TEST_F(MemberPageTest, Screenshots)
{
    launch();
    kiv_test::forEachScreenWidth([&](double width) {
        for (auto [member, name] : {std::pair{10001, "member-own"}, std::pair{10008, "member-other"}}) {
            auto page = XQMyPageViewController::initWithUserId(member);
            auto host = openPushed(page);
            ASSERT_TRUE(waitFor([&] { return page->userInfo().has_value() && !page->isRequestFirstPage(); }));
            settle();
            kiv_test::letPicturesArrive(host.window);
            EXPECT_TRUE(kit::testing::screenshot(host.window, shot(name, width)));
            host.window->setHidden(true);
        }
    });
}

} // namespace

// The counters over the grid, tapped where the member taps them: each opens its list and writes its
// "profile" event; "动态" is the grid itself and does nothing.
TEST_F(MemberPageTest, TheCountersOpenTheirListsAndWriteTheirEvents)
{
    launch();
    struct Case {
        const char* name;
        std::shared_ptr<kit::Button> (*button)(const XQMyHeaderView&);
        const char* screen; // the class of the screen it opens, empty for none
        const char* event;  // the "profile" event's attributes, empty for none
    };
    const Case cases[] = {
        {"关注", [](const XQMyHeaderView& h) { return h.followButton(); }, "XQFansListViewController", R"({"version_1":"follow"})"},
        {"粉丝", [](const XQMyHeaderView& h) { return h.fansButton(); }, "XQFansListViewController", R"({"version_1":"fans"})"},
        {"喜欢", [](const XQMyHeaderView& h) { return h.likeButton(); }, "XQMergedFavViewController", R"({"version_1":"favor"})"},
        {"话题", [](const XQMyHeaderView& h) { return h.forumButton(); }, "XQPersonalForumViewController", R"({"version_1":"forum"})"},
        {"打卡", [](const XQMyHeaderView& h) { return h.tagButton(); }, "XQPersonalClockInViewController", ""},
        {"动态", [](const XQMyHeaderView& h) { return h.trendsButton(); }, "", ""},
    };
    for (int32_t member : {10001, 10002}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(member));
            auto page = openPage(member);
            ASSERT_TRUE(page);
            page->collectionView()->layoutIfNeeded();
            auto headers = kit::testing::findViewsOfClass<XQMyHeaderView>(page->view());
            ASSERT_FALSE(headers.empty());
            auto before = events().size();
            ASSERT_TRUE(kiv_test::tapView(c.button(*headers.front())));
            settle();
            auto after = events();
            std::vector<kiv_test::Event> profile;
            for (size_t i = before; i < after.size(); ++i)
                if (after[i].name == "profile")
                    profile.push_back(after[i]);
            if (*c.event) {
                ASSERT_EQ(profile.size(), 1u);
                EXPECT_EQ(profile.front().attributes, c.event);
            } else {
                EXPECT_TRUE(profile.empty());
            }
            if (*c.screen) {
                ASSERT_NE(top(), page);
                EXPECT_NE(kit::typeName(typeid(*top())).find(c.screen), std::string::npos);
                back();
            } else {
                EXPECT_EQ(top(), page);
            }
            back();
        }
    }
}

// A square of the grid opens the detail container at that trend; the avatar opens the photo browser
// on the member's picture.
TEST_F(MemberPageTest, AGridSquareOpensTheDetailsAndTheAvatarThePhotoBrowser)
{
    launch();
    auto page = openPage(10001);
    ASSERT_TRUE(page);
    ASSERT_GE(page->trendModelArray().size(), 2u);

    auto cell = infoCell(page);
    ASSERT_TRUE(cell);
    auto window = page->view()->window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(kiv_test::tapView(cell->headerImageView()));
    settle();
    auto root = window->rootViewController();
    auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(root->presentedViewController());
    ASSERT_TRUE(browser) << "the photo browser is presented over " << kit::typeName(typeid(*root)) << ", which shows "
                         << (root->presentedViewController() ? kit::typeName(typeid(*root->presentedViewController())) : "nothing");
    ASSERT_EQ(browser->numberOfPhotos(), 1u);
    EXPECT_EQ(browser->currentPageIndex(), 0u);
    ASSERT_TRUE(browser->photoAtIndex(0));
    EXPECT_EQ(browser->photoAtIndex(0)->photoURL().value_or(""), page->userInfo()->icon);
    browser->dismissViewController(false);
    settle();

    auto collection = page->collectionView();
    collection->layoutIfNeeded();
    auto square = collection->cellForItemAtIndexPath({1, 1});
    ASSERT_TRUE(square);
    ASSERT_TRUE(kiv_test::tapView(square));
    settle();
    ASSERT_TRUE(page->trendsDetailRootViewController());
    EXPECT_EQ(top(), page->trendsDetailRootViewController()->screen());
    back();
    EXPECT_EQ(top(), page);
}

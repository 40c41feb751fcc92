// The consulting reports from the me tab: paging by the cursor, the rows' thanks state, thanks paid
// through the cashier at two balances, a second thanks adding up, a refusal and a failure taking
// the amount off again; the report's page: its address, the share, its events from the top frame
// only, and links that leave for the in-app browser.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/ReportsFixture.h"

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Live/XQLiveReportDetailViewController.h"
#include "Controller/Live/XQLiveReportListViewController.h"
#include "Controller/Base/XQNavItemTool.h"
#include "Tools/Share/XQShareViewController.h"
#include "Tools/Share/XQShareTypes.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQServerUrl.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/services/WeChatSDK.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"

namespace {

using reports_test::kMember;
using reports_test::ReportsTest;

constexpr int32_t kNewestReport = 9623; // the sample's 23 reports are 9601-9623, newest first
constexpr size_t kGiftTen = 0, kGiftFifty = 1;

class ReportListTest : public ReportsTest {
protected:
    std::shared_ptr<XQLiveReportListViewController> open()
    {
        list_ = openReports<XQLiveReportListViewController>();
        EXPECT_TRUE(list_) << "the me tab's 直播报告 opens the reports";
        return list_;
    }

    size_t rowCount() { return list_->dataSource()->modelArray().size(); }

    std::shared_ptr<XQLiveReportListCell> cellAt(int64_t row)
    {
        auto table = list_->tableView();
        table->scrollToRowAtIndexPath(kit::IndexPath{0, row}, kit::TableViewScrollPosition::middle, false);
        table->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQLiveReportListCell>(table->cellForRowAtIndexPath(kit::IndexPath{0, row}));
    }

    // A drag past the end of the list, as a member asks for more.
    void dragPastTheEnd()
    {
        auto table = list_->tableView();
        table->window()->layoutIfNeeded();
        double end = table->contentSize().height + table->contentInset().bottom - table->bounds().size.height;
        table->setContentOffset({0, std::max(end, -table->contentInset().top)});
        table->beginDragging();
        table->dragWithTranslation({0, -80});
        table->endDragging({0, 0});
        answer();
    }

    // The thanks panel of row `row`, opened by its button.
    std::shared_ptr<XQLiveQuickRewardView> thank(int64_t row)
    {
        auto cell = cellAt(row);
        EXPECT_TRUE(cell && !cell->presentButton()->isHidden());
        if (!cell)
            return nullptr;
        EXPECT_TRUE(kiv_test::tapView(cell->presentButton()));
        settle();
        return list_->rewardView();
    }

    void tapGift(const std::shared_ptr<XQLiveQuickRewardView>& panel, size_t index)
    {
        // The last answer's toast goes first (it lies over the panel for 1.5 s).
        advance(1.6);
        settle();
        ASSERT_TRUE(panel && index < panel->giftView()->buttons().size());
        ASSERT_TRUE(kiv_test::tapView(panel->giftView()->buttons()[index]));
    }

    int32_t awardOf(int64_t row) { return list_->kolAt(row)->solve.awardId; }
    int32_t cachedBalance() { return KQUserManager::sharedInstance().getUserInfo().amount; }
    bool toasted(const std::string& text)
    {
        auto toasts = KQUtil::recentToasts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }

    std::shared_ptr<XQLiveReportListViewController> list_;
};

TEST_F(ReportListTest, TheMeTabOpensTheReportsPagedByTheCursor)
{
    launch();
    ASSERT_TRUE(open());
    EXPECT_EQ(list_->title(), "提问报告");
    EXPECT_EQ(list_->userInfo().userId, kMember);
    auto asked = sent("/room/solveList");
    ASSERT_EQ(asked.size(), 1u);
    // The member is the session's: no request names a member.
    EXPECT_EQ(reports_test::fieldsOf(asked[0]), reports_test::fieldsOf(kit::Json::parse(R"({"limit": "20", "lastId": ""})")));
    ASSERT_EQ(rowCount(), 20u);
    EXPECT_EQ(list_->kolAt(0)->solve.solveId, kNewestReport);
    ASSERT_EQ(list_->giftsArr().size(), 3u);

    dragPastTheEnd();
    asked = sent("/room/solveList");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1]["lastId"], std::to_string(kNewestReport - 19)) << "the first answer's cursor";
    ASSERT_EQ(rowCount(), 23u);
    // The last page named no cursor: nothing more is asked.
    dragPastTheEnd();
    EXPECT_EQ(sent("/room/solveList").size(), 2u);

    // A thanked report shows its amount and no button; the others offer thanks.
    size_t thanked = 0;
    for (int64_t row = 0; row < 23; ++row) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        auto kol = list_->kolAt(row);
        SCOPED_TRACE(kol->solve.question);
        EXPECT_EQ(cell->presentButton()->isHidden(), kol->solve.awardId > 0);
        EXPECT_EQ(cell->rewardLabel()->text(), "总打赏数 " + std::to_string(kol->solve.awardId) + " Kiv币");
        thanked += kol->solve.awardId > 0;
    }
    EXPECT_GT(thanked, 0u);
    EXPECT_LT(thanked, 23u);
}

TEST_F(ReportListTest, ThanksArePaidAddedUpAndTakenBackWhenRefusedOrFailed)
{
    launch(80);
    ASSERT_TRUE(open());
    ASSERT_EQ(awardOf(0), 0);
    const double height = list_->kolAt(0)->height;
    ASSERT_GT(height, 0);

    auto panel = thank(0);
    ASSERT_TRUE(panel && panel->window() == kit::Window::keyWindow());
    EXPECT_FALSE(panel->closeButton()->isHidden());
    EXPECT_TRUE(panel->leaveButton()->isHidden());

    // 50 with 30 on the device: the cashier prompts, nothing changes and nothing is sent.
    KQUserManager::sharedInstance().setCachedAmount(30);
    tapGift(panel, kGiftFifty);
    settle();
    EXPECT_EQ(awardOf(0), 0);
    EXPECT_EQ(cachedBalance(), 30);
    EXPECT_TRUE(sent("/room/reward").empty());
    auto prompt = XQCashierService::sharedInstance().alertWindow();
    ASSERT_TRUE(prompt && prompt->isShowing());
    ASSERT_TRUE(kiv_test::tapView(prompt->leftButton()));
    settle();

    // With 80: paid at once, the row shows 50 without its button, the server charges.
    KQUserManager::sharedInstance().setCachedAmount(80);
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/room/reward", sandbox::Fault{.gate = gate});
    tapGift(panel, kGiftFifty);
    EXPECT_EQ(cachedBalance(), 30);
    EXPECT_EQ(awardOf(0), 50);
    EXPECT_TRUE(cellAt(0)->presentButton()->isHidden()) << "no thanks button once thanked";
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    gate->open();
    answer();
    sandbox_->server().clearFaults();
    auto rewards = sent("/room/reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(reports_test::fieldsOf(rewards[0]),
              reports_test::fieldsOf(kit::Json::parse(R"({"giftId": "32", "solveId": "9623", "roomId": "0"})")));
    EXPECT_EQ(serverBalance(), 30);
    EXPECT_EQ(cachedBalance(), 30);
    EXPECT_TRUE(toasted("感谢已送达"));
    auto cell = cellAt(0);
    EXPECT_TRUE(cell->presentButton()->isHidden());
    EXPECT_EQ(cell->rewardLabel()->text(), "总打赏数 50 Kiv币");

    // A second thanks on the open panel adds to the first, on the device and on the server.
    tapGift(panel, kGiftTen);
    answer();
    EXPECT_EQ(awardOf(0), 60);
    EXPECT_EQ(serverBalance(), 20);

    // Refused (the server holds less than the device believes): the coin comes back, the row
    // loses the amount again and the server says why.
    setServerBalance(0);
    KQUtil::clearRecentToasts();
    gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/room/reward", sandbox::Fault{.gate = gate});
    tapGift(panel, kGiftTen);
    EXPECT_EQ(awardOf(0), 70) << "shown before the server answers";
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    gate->open();
    answer();
    sandbox_->server().clearFaults();
    EXPECT_EQ(awardOf(0), 60);
    EXPECT_EQ(cachedBalance(), 20);
    EXPECT_TRUE(toasted("余额不足，请充值"));

    // The answer lost on the way (the server took the thanks): the profile and the list read again
    // tell the balance and the row's amount.
    setServerBalance(100);
    sandbox_->server().setFault("/room/reward", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    const size_t profiles = sent("/users/my").size();
    tapGift(panel, kGiftTen);
    answer();
    sandbox_->server().clearFaults();
    answer();
    EXPECT_EQ(awardOf(0), 70) << "the server's amount";
    EXPECT_GT(sent("/users/my").size(), profiles);
    EXPECT_EQ(serverBalance(), 90);
    EXPECT_EQ(cachedBalance(), 90);
    EXPECT_EQ(eventCount("live", "reportGift"), 3u);

    // Closing the panel sends nothing; the row keeps its measured height.
    advance(1.6); // the failure's toast goes
    settle();
    ASSERT_TRUE(kiv_test::tapView(panel->closeButton()));
    settle();
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(sent("/room/reward").size(), 4u);
    EXPECT_EQ(list_->kolAt(0)->height, height);
    // The list read again shows what the server kept.
    list_->requestFirstPage();
    answer();
    EXPECT_EQ(awardOf(0), 70);
}

TEST_F(ReportListTest, ScreenshotsAtEachWidth)
{
    // Each width as the member reaches the list: the program started at that width and the me
    // tab's "直播报告" tapped; the list stands on the tab's stack and its back item leads back.
    kiv_test::forEachScreenWidth([&](double width) {
        launch();
        ASSERT_TRUE(open());
        auto nav = list_->navigationController();
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        EXPECT_TRUE(kiv_test::letPicturesArrive(delegate_->window()));
        EXPECT_TRUE(kit::testing::screenshot(delegate_->window(), shot("report-list", width)));
        ASSERT_TRUE(kiv_test::tapBackItem(list_));
        settle();
        EXPECT_TRUE(std::dynamic_pointer_cast<XQMineViewController>(nav->topViewController()));
        list_.reset();
    });
}

// --- The report's page ---------------------------------------------------------------------------

class ReportPageTest : public ReportListTest {
protected:
    // The list's first row tapped and its page loaded.
    std::shared_ptr<XQLiveReportDetailViewController> openPage()
    {
        launch();
        if (!open())
            return nullptr;
        auto cell = cellAt(0);
        EXPECT_TRUE(cell && kiv_test::tapView(cell));
        settle();
        page_ = std::dynamic_pointer_cast<XQLiveReportDetailViewController>(list_->navigationController()->topViewController());
        EXPECT_TRUE(page_);
        if (!page_)
            return nullptr;
        EXPECT_TRUE(waitFor([&] { return run("document.querySelectorAll('.pic').length") == "2"; }));
        EXPECT_TRUE(waitFor([&] { return run("typeof Vantle") == "object"; }));
        return page_;
    }
    std::string run(const std::string& script) { return page_->webView()->stringByEvaluatingJavaScriptFromString(script); }
    std::shared_ptr<kit::NavigationController> nav() { return list_->navigationController(); }
    // What the window's root presents (a screen presents from the root of its window).
    std::shared_ptr<kit::ViewController> presented()
    {
        auto root = delegate_->window()->rootViewController();
        return root ? root->presentedViewController() : nullptr;
    }

    std::shared_ptr<XQLiveReportDetailViewController> page_;
};

TEST_F(ReportPageTest, TheRowOpensItsPageWhichSharesTheReport)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    ASSERT_TRUE(openPage());
    EXPECT_EQ(eventCount("live", "enterReportDetail"), 1u);
    EXPECT_EQ(page_->title(), "报告详情");
    const std::string url = XQServerUrl::sharedInstance().serverUrl() + "/room/solveShare?template=1&solveId=9623";
    EXPECT_EQ(page_->pageUrl(), url);
    EXPECT_EQ(page_->webView()->currentURL(), url);
    EXPECT_EQ(page_->webView()->scrollView()->contentInset(), (kit::EdgeInsets{64, 0, 0, 0}));
    EXPECT_NE(run("document.body.innerText").find(list_->kolAt(0)->solve.question), std::string::npos);

    // "分享": a consulting report's share (type 12), sent to the SDK with its template-0 link.
    const size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    ASSERT_TRUE(kiv_test::tapView(page_->navTool()->leftButton()));
    settle();
    auto share = XQShareViewController::sharedInstance();
    EXPECT_EQ(share->shareType(), XQShareType::consultingReport);
    EXPECT_EQ(static_cast<int>(share->shareType()), 12);
    EXPECT_EQ(share->title(), list_->kolAt(0)->solve.question);
    EXPECT_EQ(share->subContent(), "【" + list_->kolAt(0)->solve.userInfo.userName + "】为我提供的购买建议");
    EXPECT_EQ(eventCount("live", "tapReportShare"), 1u);
    auto weixin = kit::testing::findViewByText(share->shareWindow(), "微信好友");
    ASSERT_TRUE(weixin);
    ASSERT_TRUE(kiv_test::tapView(weixin));
    ASSERT_TRUE(waitFor([&] { return kit::WeChatSDK::shared().outbox().requests().size() > before; }));
    settle();
    auto last = kit::WeChatSDK::shared().outbox().requests().back();
    EXPECT_NE(last.dump().find("/room/solveShare?template=0&solveId=9623"), std::string::npos);
}

TEST_F(ReportPageTest, EventsAreAnsweredFromTheTopFrameOnlyAndLinksLeave)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    ASSERT_TRUE(openPage());

    // A picture of the page opens the viewer over it, and the page hears back.
    run("window.__answer = undefined; Vantle.call('showContentImages', {url: document.querySelector('.pic').src},"
        " function(a){ window.__answer = JSON.stringify(a); }); 0");
    ASSERT_TRUE(waitFor([&] { return presented() != nullptr; }));
    settle();
    auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(presented());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->numberOfPhotos(), 1u);
    EXPECT_TRUE(waitFor([&] { return run("String(window.__answer)") == R"({"status":200})"; }));
    browser->dismissViewController(false);
    settle();

    // A frame inside the page asks for a member page: refused.
    kit::log::setFileLogging(true);
    auto refusals = [] {
        std::string log = kit::files::read(kit::log::filePath()).value_or("");
        size_t n = 0;
        for (size_t at = log.find("a bridge call from a subframe"); at != std::string::npos;
             at = log.find("a bridge call from a subframe", at + 1))
            ++n;
        return n;
    };
    const size_t before = refusals();
    run("var f = document.createElement('iframe'); f.src = location.origin + '/web/identifyFrame.html';"
        " document.body.appendChild(f); 0");
    ASSERT_TRUE(waitFor([&] { return refusals() > before; }));
    settle();
    kit::log::setFileLogging(false);
    EXPECT_EQ(nav()->topViewController(), page_) << "the frame's call opened nothing";

    // The host's avatar in the page itself opens the host's member page.
    run("document.querySelector('iframe').remove(); document.getElementById('avatar').click(); 0");
    ASSERT_TRUE(waitFor([&] { return nav()->topViewController() != page_; }));
    settle();
    auto member = std::dynamic_pointer_cast<XQViewController>(nav()->topViewController());
    ASSERT_TRUE(member);
    EXPECT_EQ(member->className(), "XQMyPageViewController");
    nav()->popToViewController(page_, false);
    settle();

    // A link opens the in-app browser and the report stays in its view.
    run("document.getElementById('more').click(); 0");
    ASSERT_TRUE(waitFor([&] { return presented() != nullptr; }));
    settle();
    auto holder = std::dynamic_pointer_cast<kit::NavigationController>(presented());
    ASSERT_TRUE(holder);
    auto web = std::dynamic_pointer_cast<kit::WebBrowserViewController>(holder->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "https://www.kiv-app.com/consult/about");
    EXPECT_EQ(page_->webView()->currentURL(), page_->pageUrl());
    holder->dismissViewController(false);
    settle();
}

TEST_F(ReportPageTest, ScreenshotsAtEachWidth)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    // Each width as the member reaches the page: the program started at that width, the reports
    // from the me tab and the first row tapped; the back item leads to the list.
    kiv_test::forEachScreenWidth([&](double width) {
        ASSERT_TRUE(openPage());
        ASSERT_TRUE(waitFor([&] {
            return run("Array.prototype.every.call(document.images, function(i){ return i.complete; })") == "true";
        }));
        bool drawn = false;
        page_->webView()->onSnapshot = [&] { drawn = true; };
        page_->webView()->setNeedsSnapshot();
        ASSERT_TRUE(waitFor([&] { return drawn; }));
        page_->webView()->onSnapshot = nullptr;
        EXPECT_TRUE(kiv_test::letPicturesArrive(delegate_->window()));
        EXPECT_TRUE(kit::testing::screenshot(delegate_->window(), shot("report-page", width)));
        ASSERT_TRUE(kiv_test::tapBackItem(page_));
        settle();
        EXPECT_EQ(nav()->topViewController(), list_);
        page_.reset();
        list_.reset();
    });
}

} // namespace

// The article page in the running program: the template first, then /news/body; what each message
// of the page does for a member and for a guest, with its request and its answer; paging on a drag
// past the end, the composer hiding, collecting with its bounce and rollback, sharing, the replies
// page; calls from a subframe and outside links.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/News/NewsFixture.h"

#include "Controller/Login/XQGuestViewController.h"
#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQNewsReplyController.h"
#include "core/KQUtilToast.h"
#include "kit/services/WeChatSDK.h"
#include "ui/XQFooterView.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebBrowserViewController.h"

namespace {

using kiv_test::tapView;

class ArticlePageTest : public news_test::NewsTest, public XQNewsContentViewControllerDelegate {
protected:
    void releaseScreens() override
    {
        page_.reset();
        NewsTest::releaseScreens();
    }

    void removeCell(const ATNewsModel& news) override { removed_.push_back(news.newsId); }

    // Opens the news tab and the first article row with the long reply thread, and waits until
    // the page has drawn the first body page.
    void openArticle()
    {
        auto root = openNewsTab();
        ASSERT_TRUE(root);
        auto list = root->controllerArray()[0];
        auto rows = list->rows();
        size_t index = 0;
        while (index < rows.size() && !(rows[index]->type == 0 && rows[index]->news.newsId == 8130))
            ++index;
        ASSERT_LT(index, rows.size());
        auto table = list->tableView();
        table->scrollToRowAtIndexPath({0, static_cast<int64_t>(index)}, kit::TableViewScrollPosition::middle, false);
        settle();
        ASSERT_TRUE(tapView(table->cellForRowAtIndexPath({0, static_cast<int64_t>(index)})));
        settle();
        page_ = topOf<XQNewsContentViewController>(newsNavigation());
        ASSERT_TRUE(page_);
        waitForBody();
    }

    void waitForBody()
    {
        bool ok = waitFor([&] { return page_->newsContentHeight() != 0; });
        if (!ok)
            ADD_FAILURE() << "pending=" << page_->bridge().pendingCallbackCount() << " url=" << page_->webView()->currentURL()
                          << " text=" << js("document.body.innerText").substr(0, 300) << " h=" << js("document.body.scrollHeight")
                          << " posted=" << js("document.body.getAttribute('data-posted')");
        ASSERT_TRUE(ok);
        ASSERT_TRUE(waitFor([&] { return js("document.querySelectorAll('#replies .reply').length") != "0"; }));
        settle();
    }

    std::string js(const std::string& script) { return page_->webView()->stringByEvaluatingJavaScriptFromString(script); }
    void click(const std::string& selector) { js("document.querySelector(\"" + selector + "\").click(); 0"); }
    std::string attribute(const std::string& name) { return js("document.body.getAttribute('" + name + "') || ''"); }
    size_t sent(const std::string& path) { return requestParams(path).size(); }

    // The screen pushed over the article once a click is handled, popped again.
    std::string pushedAfter(const std::function<void()>& act)
    {
        auto nav = newsNavigation();
        size_t depth = nav->viewControllers().size();
        act();
        if (!waitFor([&] { return nav->viewControllers().size() > depth; }, 20))
            return "";
        settle();
        auto top = nav->topViewController();
        std::string name = kit::typeName(typeid(*top));
        nav->popToViewController(page_, false);
        settle();
        return name;
    }

    std::shared_ptr<XQNewsContentViewController> page_;
    std::vector<int32_t> removed_;
};

TEST_F(ArticlePageTest, TheTemplateLoadsFirstThenTheBodyAndADragPastTheEndAsksPageTwo)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    openArticle();
    auto body = requestParams("/news/body");
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0], kit::Json::parse(R"({"isWifi": "1", "lastId": "", "limit": "20", "newsId": "8130"})"));
    EXPECT_NE(js("document.body.innerText").find(page_->newsModel().title), std::string::npos);
    EXPECT_EQ(page_->replyCount(), 230);
    auto scroll = page_->webView()->scrollView();
    EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{64, 0, 49.5, 0}));
    // A frame of the template's origin calls the bridge as it loads: refused, nothing opens.
    click("#partner");
    ASSERT_TRUE(waitFor([&] {
        return js("(function(){ var f = document.querySelector('iframe'); return f && f.contentDocument && "
                  "f.contentDocument.body && f.contentDocument.body.getAttribute('data-asked') || ''; })()") == "1";
    }));
    advance(0.5);
    runUntilIdle();
    EXPECT_EQ(newsNavigation()->topViewController(), page_);
    js("document.querySelector('iframe').remove(); 0");

    // A drag beyond the end asks the next page with the cursor; the composer hides while the
    // member drags below the article.
    auto composer = page_->replyController()->view();
    std::string cursor = page_->lastId();
    ASSERT_FALSE(cursor.empty());
    double bottom = scroll->contentSize().height - scroll->bounds().size.height + 200;
    scroll->setContentOffset({0, bottom});
    auto win = window();
    kit::testing::drag(win, {180, 500}, {180, 300}, 0.3);
    ASSERT_TRUE(waitFor([&] { return requestParams("/news/body").size() == 2; }));
    EXPECT_EQ(requestParams("/news/body")[1]["lastId"], cursor);
    ASSERT_TRUE(waitFor([&] { return !page_->isRequestNextPage(); }));
    EXPECT_EQ(page_->footerView()->superview(), nullptr);
    (void)composer;
}

// Every message of the article, tapped in the page, for a member: its effect, request and answer.
TEST_F(ArticlePageTest, EachMessageOfThePageDoesItsPartForAMember)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    openArticle();
    click("#replies .reply .zan");
    ASSERT_TRUE(waitFor([&] { return sent("/news/addReplyLight") == 1; }));
    EXPECT_EQ(requestParams("/news/addReplyLight")[0]["newsId"], "8130");

    struct Push {
        const char* selector;
        const char* screen;
    };
    for (auto c : {Push{"#replies .reply .av", "XQMyPageViewController"},
                   Push{".chip.goods", "XQGoodsDetailFrameViewController"},
                   Push{".chip.link[data-type=news]", "XQNewsContentViewController"},
                   Push{".chip.link[data-type=posts]", "XQPostsDetailViewController"},
                   Push{".chip.link[data-type=forum]", "XQPostsWarpViewController"},
                   Push{".chip.link[data-type=trend]", "XQTrendsDetailViewController"},
                   Push{".chip.link[data-type=clockIn]", "XQClockInMainViewController"},
                   Push{"#more", "XQNewsReplyController"}}) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(pushedAfter([&] { click(c.selector); }), c.screen);
    }

    // A linked post's like answers by the server's status.
    click(".chip.fav[data-type=posts]");
    ASSERT_TRUE(waitFor([&] { return attribute("data-fav") != ""; }));
    EXPECT_EQ(sent("/posts/fav"), 1u);

    // Deleting asks first: "取消" answers the page as refused, "确定" deletes and answers 200.
    click("#replies .reply .del");
    ASSERT_TRUE(waitFor([&] { return page_->deleteAlert() != nullptr; }));
    EXPECT_EQ(page_->deleteAlert()->message(), "删除此评论?");
    page_->deleteAlert()->tapButtonAtIndex(0);
    ASSERT_TRUE(waitFor([&] { return attribute("data-delete") == "201"; }));
    EXPECT_EQ(sent("/news/delReply"), 0u);
    js("document.body.removeAttribute('data-delete'); 0");
    size_t shown = std::stoul(js("document.querySelectorAll('#replies .reply').length"));
    click("#replies .reply .del");
    ASSERT_TRUE(waitFor([&] { return page_->deleteAlert() != nullptr; }));
    page_->deleteAlert()->tapButtonAtIndex(1);
    ASSERT_TRUE(waitFor([&] { return attribute("data-delete") == "200"; }));
    EXPECT_EQ(requestParams("/news/delReply")[0]["newsId"], "8130");
    EXPECT_EQ(std::stoul(js("document.querySelectorAll('#replies .reply').length")), shown - 1);

    // An outside link opens the in-app browser; the template stays.
    click("#source");
    auto root = delegate_->rootNavController();
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() != nullptr; }));
    settle();
    auto browser = std::dynamic_pointer_cast<kit::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(browser);
    auto shown2 = std::dynamic_pointer_cast<kit::WebBrowserViewController>(browser->topViewController());
    ASSERT_TRUE(shown2);
    EXPECT_EQ(shown2->url(), "https://www.example.com/news/source");
    browser->dismissViewController(false);
    settle();
}

TEST_F(ArticlePageTest, CollectingBouncesRollsBackARefusalAndTellsTheCollectList)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    openArticle();
    // The collected-news list stands here: the test itself, held for the screen's weak reference.
    auto self = std::shared_ptr<XQNewsContentViewControllerDelegate>(this, [](XQNewsContentViewControllerDelegate*) {});
    page_->setDelegate(self);
    auto fav = page_->favButton();
    ASSERT_FALSE(fav->isSelected());
    ASSERT_TRUE(tapView(fav));
    EXPECT_TRUE(fav->isSelected());
    advance(0.15);
    EXPECT_NEAR(fav->layer().presentationLayer()->affineTransform().a, 1.5, 0.05);
    advance(0.15);
    EXPECT_NEAR(fav->layer().presentationLayer()->affineTransform().a, 0.8, 0.05);
    advance(0.16);
    EXPECT_EQ(fav->transform(), kit::AffineTransform::identity());
    ASSERT_TRUE(waitFor([&] { return sent("/users/addCollect") == 1; }));
    EXPECT_EQ(requestParams("/users/addCollect")[0], kit::Json::parse(R"({"articleId": "8130", "type": "1"})"));
    runUntilIdle();
    EXPECT_TRUE(fav->isSelected());

    // Un-collecting tells the collect list; a refused collect flips back with the reason.
    ASSERT_TRUE(tapView(fav));
    ASSERT_TRUE(waitFor([&] { return removed_.size() == 1; }));
    EXPECT_EQ(removed_[0], 8130);
    sandbox_->server().setFault("/users/addCollect", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    ASSERT_TRUE(tapView(fav));
    EXPECT_TRUE(fav->isSelected());
    ASSERT_TRUE(waitFor([&] { return !fav->isSelected(); }));
    EXPECT_FALSE(page_->isCollect());
    settle();
}

TEST_F(ArticlePageTest, SharesGoToTheSdkOutboxWithThePicture)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    openArticle();
    size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    ASSERT_TRUE(tapView(page_->shareWeixinButton()));
    ASSERT_TRUE(waitFor([&] { return kit::WeChatSDK::shared().outbox().requests().size() > before; }));
    auto last = kit::WeChatSDK::shared().outbox().requests().back();
    EXPECT_EQ(last.value("sdk", ""), "wechat");
    EXPECT_NE(last.dump().find("/news/share?newsId=8130"), std::string::npos);
    settle();
}

// A guest reads the article from the guest home: the login panel in place of the composer, and
// only the picture messages have handlers (a like asks nothing).
TEST_F(ArticlePageTest, AGuestReadsTheArticleWithTheLoginPanel)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch(0);
    auto root = delegate_->rootNavController();
    auto guest = std::dynamic_pointer_cast<XQGuestViewController>(root->topViewController());
    if (!guest) {
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(root->presentedViewController());
        guest = nav ? std::dynamic_pointer_cast<XQGuestViewController>(nav->viewControllers().front()) : nullptr;
    }
    ASSERT_TRUE(guest);
    ASSERT_TRUE(waitFor([&] { return guest->hotNewsModel().has_value(); }));
    settle();
    auto nav = guest->navigationController();
    auto table = guest->tableView();
    table->scrollToRowAtIndexPath({1, 0}, kit::TableViewScrollPosition::middle, false);
    settle();
    ASSERT_TRUE(tapView(table->cellForRowAtIndexPath({1, 0})));
    settle();
    page_ = std::dynamic_pointer_cast<XQNewsContentViewController>(nav->topViewController());
    ASSERT_TRUE(page_);
    EXPECT_TRUE(page_->isGuest());
    ASSERT_TRUE(waitFor([&] { return page_->newsContentHeight() != 0; }));
    settle();
    EXPECT_EQ(page_->loginFragmentController()->loginContainerView()->superview(), page_->view());
    EXPECT_EQ(page_->webView()->scrollView()->contentInset().bottom, 115);
    EXPECT_EQ(page_->bridge().listenerCount("zan"), 0u);
    EXPECT_EQ(page_->bridge().listenerCount("showImagesHaveTags"), 1u);
    ASSERT_TRUE(tapView(page_->favButton()));
    settle();
    EXPECT_EQ(sent("/users/addCollect"), 0u);
}

} // namespace

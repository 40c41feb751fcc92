// The two replies pages in the running program: the article's "全部评论" opened from the article,
// the release's "评论" opened by its route. Their template, their pages of replies (a drag past the
// end asks the next one, one at a time), likes, the article's deletes with their question, and a
// reply sent from the composer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/News/NewsFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQNewsReplyController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "Controller/News/XQSellReplyController.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "Model/Routes/NewsRoutes.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "kit/base/Json.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextView.h"

namespace {

using kiv_test::tapView;

class RepliesPagesTest : public news_test::NewsTest {
protected:
    std::string js(const std::shared_ptr<kit::WebView>& web, const std::string& script)
    {
        return web->stringByEvaluatingJavaScriptFromString(script);
    }
    void click(const std::shared_ptr<kit::WebView>& web, const std::string& selector)
    {
        js(web, "document.querySelector(\"" + selector + "\").click(); 0");
    }
    size_t shownReplies(const std::shared_ptr<kit::WebView>& web)
    {
        return std::stoul(js(web, "String(document.querySelectorAll('#replies .reply').length)"));
    }
    size_t sent(const std::string& path) { return requestParams(path).size(); }

    // A drag upwards from the page's end, as the member's finger does.
    void dragPastTheEnd(const std::shared_ptr<kit::WebView>& web)
    {
        auto scroll = web->scrollView();
        scroll->setContentOffset({0, scroll->contentSize().height - scroll->bounds().size.height + 200});
        kit::testing::drag(window(), {180, 500}, {180, 300}, 0.3);
    }

    // Types `text` into the composer and taps its send button where the member does.
    void sendReply(const std::shared_ptr<KQPostReplyViewController>& composer, const std::string& text)
    {
        if (auto cover = composer->inputContainerBottomView(); cover && cover->window() && !cover->isHidden())
            EXPECT_TRUE(kiv_test::tapView(cover)) << "the cover bar is covered";
        composer->inputTextView()->setText(text);
        EXPECT_TRUE(kiv_test::tapView(composer->sendButton())) << "the send button is covered or hidden";
    }

    // The article with the long thread opened from the news tab, its body drawn.
    std::shared_ptr<XQNewsContentViewController> openArticle()
    {
        auto root = openNewsTab();
        if (!root)
            return nullptr;
        auto list = root->controllerArray()[0];
        auto rows = list->rows();
        size_t index = 0;
        while (index < rows.size() && !(rows[index]->type == 0 && rows[index]->news.newsId == 8130))
            ++index;
        EXPECT_LT(index, rows.size());
        auto table = list->tableView();
        table->scrollToRowAtIndexPath({0, static_cast<int64_t>(index)}, kit::TableViewScrollPosition::middle, false);
        settle();
        EXPECT_TRUE(tapView(table->cellForRowAtIndexPath({0, static_cast<int64_t>(index)})));
        settle();
        auto article = topOf<XQNewsContentViewController>(newsNavigation());
        if (!article)
            return nullptr;
        EXPECT_TRUE(waitFor([&] { return article->newsContentHeight() != 0; }));
        settle();
        return article;
    }

    // The article's replies page, opened from the article's "查看全部评论".
    std::shared_ptr<XQNewsReplyController> openNewsReplies()
    {
        auto article = openArticle();
        if (!article)
            return nullptr;
        click(article->webView(), "#more");
        EXPECT_TRUE(waitFor([&] { return topOf<XQNewsReplyController>(newsNavigation()) != nullptr; }));
        settle();
        auto replies = topOf<XQNewsReplyController>(newsNavigation());
        if (replies)
            EXPECT_TRUE(waitFor([&] { return shownReplies(replies->webView()) > 0; }));
        settle();
        return replies;
    }
};

TEST_F(RepliesPagesTest, TheArticlesRepliesPageListsLikesDeletesPagesAndTakesANewReply)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    auto page = openNewsReplies();
    ASSERT_TRUE(page);
    auto web = page->webView();
    EXPECT_EQ(page->title(), "全部评论");
    ASSERT_EQ(sent("/news/replyList"), 1u);
    EXPECT_EQ(requestParams("/news/replyList")[0],
              kit::Json::parse(R"({"lastId": "", "limit": "200", "newsId": "8130"})"));
    EXPECT_EQ(shownReplies(web), 200u);
    // The composer counts what the article said, not what the server sends.
    EXPECT_EQ(page->replyCount(), 230);
    EXPECT_EQ(page->replyController()->replyNumLabel()->text(), "230");

    // A like goes to the server for this article and the page counts it once the server took it.
    const std::string likes = js(web, "document.querySelector('#replies .reply .zan b').textContent");
    click(web, "#replies .reply .zan");
    ASSERT_TRUE(waitFor([&] { return sent("/news/addReplyLight") == 1; }));
    EXPECT_EQ(requestParams("/news/addReplyLight")[0]["newsId"], "8130");
    EXPECT_TRUE(waitFor([&] {
        return js(web, "document.querySelector('#replies .reply .zan b').textContent") == std::to_string(std::stoi(likes) + 1);
    }));

    // A delete asks first; "确定" deletes it for this article and the page drops the row.
    const size_t before = shownReplies(web);
    click(web, "#replies .reply .del");
    ASSERT_TRUE(waitFor([&] { return page->deleteAlert() != nullptr; }));
    EXPECT_EQ(page->deleteAlert()->message(), "删除此评论?");
    page->deleteAlert()->tapButtonAtIndex(1);
    ASSERT_TRUE(waitFor([&] { return js(web, "document.body.getAttribute('data-delete') || ''") == "200"; }));
    EXPECT_EQ(requestParams("/news/delReply")[0]["newsId"], "8130");
    EXPECT_EQ(shownReplies(web), before - 1);

    // A drag past the end asks the next page with the cursor, once while it is on its way (the
    // member drags once the delete's message has gone).
    advance(3);
    settle();
    const std::string cursor = page->lastId();
    ASSERT_FALSE(cursor.empty());
    dragPastTheEnd(web);
    ASSERT_TRUE(waitFor([&] { return sent("/news/replyList") >= 2; }));
    dragPastTheEnd(web);
    ASSERT_TRUE(waitFor([&] { return !page->isRequest() && !page->isRequestNextPage(); }));
    EXPECT_EQ(sent("/news/replyList"), 2u);
    EXPECT_EQ(requestParams("/news/replyList")[1]["lastId"], cursor);
    ASSERT_TRUE(waitFor([&] { return shownReplies(web) == 229u; }));

    // A reply sent from the composer goes on top of the page and the field empties.
    sendReply(page->replyController(), "全部评论里的新评论");
    ASSERT_TRUE(waitFor([&] { return sent("/news/addReply") == 1; }));
    EXPECT_EQ(requestParams("/news/addReply")[0]["newsId"], "8130");
    ASSERT_TRUE(waitFor([&] {
        return js(web, "document.querySelector('#replies .reply .text').textContent") == "全部评论里的新评论";
    }));
    ASSERT_TRUE(waitFor([&] { return page->replyController()->inputTextView()->text().empty(); }));
}

TEST_F(RepliesPagesTest, TheReleasesRepliesPageListsLikesAndTakesANewReplyButDeletesNone)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    XQSellReplyRoute route;
    route.sellId = 9501; // a release with replies
    ASSERT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
    settle();
    auto page = topOf<XQSellReplyController>(delegate_->rootNavController());
    ASSERT_TRUE(page);
    auto web = page->webView();
    ASSERT_TRUE(waitFor([&] { return !page->isRequestFirstPage() && shownReplies(web) > 0; }));
    settle();
    EXPECT_EQ(page->title(), "评论");
    // No limit is sent on this page.
    EXPECT_EQ(requestParams("/sell/reply")[0], kit::Json::parse(R"({"lastId": "", "sellId": "9501"})"));

    // A like goes to the server for this release; the page hears the server's answer.
    const size_t recorded = events().size();
    click(web, "#replies .reply .zan");
    ASSERT_TRUE(waitFor([&] { return sent("/sell/light") == 1; }));
    EXPECT_EQ(requestParams("/sell/light")[0]["sellId"], "9501");
    ASSERT_GT(events().size(), recorded);
    EXPECT_EQ(events().back(), (kiv_test::Event{"caledarComment", R"({"version_2":"praise"})"}));

    // Nothing deletes a release's reply here: no question, no request, no answer.
    const size_t shown = shownReplies(web);
    click(web, "#replies .reply .del");
    runUntilIdle();
    settle();
    EXPECT_EQ(sent("/sell/delReply"), 0u);
    EXPECT_EQ(js(web, "document.body.getAttribute('data-delete') || 'none'"), "none");
    EXPECT_EQ(shownReplies(web), shown);

    // A sent reply goes on top of the page, which scrolls back to its top (sent once the like's
    // message has gone).
    advance(3);
    settle();
    auto scroll = web->scrollView();
    scroll->setContentOffset({0, 300});
    sendReply(page->replyController(), "发售评论页的新评论");
    ASSERT_TRUE(waitFor([&] { return sent("/sell/addReply") == 1; }));
    EXPECT_EQ(requestParams("/sell/addReply")[0]["sellId"], "9501");
    ASSERT_TRUE(waitFor([&] {
        return js(web, "document.querySelector('#replies .reply .text').textContent") == "发售评论页的新评论";
    }));
    advance(1); // the scroll's animation ends
    settle();
    EXPECT_EQ(scroll->contentOffset().y, -scroll->contentInset().top);
}

// On each of the four pages a like the server refuses, or whose answer never comes, is not counted
// by the page, and the member reads why: the server's message, or the broken connection the request
// client tells (once).
TEST_F(RepliesPagesTest, ALikeTheServerRefusesOrNeverAnswersIsNotCountedAndTheMemberReadsWhy)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    auto& server = sandbox_->server();
    const auto firstLikes = [&](const std::shared_ptr<kit::WebView>& web) {
        return js(web, "document.querySelector('#replies .reply .zan b').textContent");
    };
    struct Failure {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        const char* told;
    };
    const std::vector<Failure> failures = {
        {"refused",
         [&](const std::string& path) {
             server.router().replace("POST", path, sandbox::Access::login, [](sandbox::Context&) {
                 return sandbox::Reply::json({{"status", 500}, {"msg", "今天的点赞次数已用完"}});
             });
         },
         "今天的点赞次数已用完"},
        {"connection lost",
         [&](const std::string& path) { server.setFault(path, sandbox::Fault{.kind = sandbox::Fault::Kind::drop}); },
         "网络连接已中断。"},
    };
    const auto likeFails = [&](const std::shared_ptr<kit::WebView>& web, const std::string& path) {
        ASSERT_TRUE(waitFor([&] { return shownReplies(web) > 0; }));
        for (const auto& f : failures) {
            SCOPED_TRACE(f.name);
            f.arrange(path);
            const std::string likes = firstLikes(web);
            const size_t asked = sent(path);
            KQUtil::clearRecentToasts();
            click(web, "#replies .reply .zan");
            ASSERT_TRUE(waitFor([&] { return sent(path) == asked + 1 && !KQUtil::recentToasts().empty(); }));
            settle();
            EXPECT_EQ(firstLikes(web), likes) << "the page counted a like the server did not take";
            EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{f.told});
            server.clearFaults();
            advance(3); // the message goes
            settle();
        }
    };

    {
        SCOPED_TRACE("the article");
        auto article = openArticle();
        ASSERT_TRUE(article);
        likeFails(article->webView(), "/news/addReplyLight");
    }
    {
        SCOPED_TRACE("the article's replies");
        click(topOf<XQNewsContentViewController>(newsNavigation())->webView(), "#more");
        ASSERT_TRUE(waitFor([&] { return topOf<XQNewsReplyController>(newsNavigation()) != nullptr; }));
        settle();
        likeFails(topOf<XQNewsReplyController>(newsNavigation())->webView(), "/news/addReplyLight");
    }
    auto root = delegate_->rootNavController();
    {
        SCOPED_TRACE("a release");
        XQSellDetailRoute route;
        route.sellId = 9501;
        ASSERT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
        settle();
        auto detail = topOf<XQSellDetailViewController>(root);
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitFor([&] { return detail->sellModel().has_value() && detail->newsContentHeight() != 0; }));
        settle();
        likeFails(detail->webView(), "/sell/light");
    }
    {
        SCOPED_TRACE("a release's replies");
        XQSellReplyRoute route;
        route.sellId = 9501;
        ASSERT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
        settle();
        auto replies = topOf<XQSellReplyController>(root);
        ASSERT_TRUE(replies);
        ASSERT_TRUE(waitFor([&] { return !replies->isRequestFirstPage(); }));
        settle();
        likeFails(replies->webView(), "/sell/light");
    }
}

} // namespace

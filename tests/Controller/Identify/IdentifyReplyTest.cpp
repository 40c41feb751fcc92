// The identify request's reply page: the sandbox template loads first, then the replies page by page
// (identifyId and lastId); a drag past the end fetches the next page; the page's events and what the
// page hears back; a guest's page gets no member handlers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"

#include "kit/base/Text.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Identify/XQIdentifyReplyController.h"
#include "api/client/ATInitModel.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"

namespace {

using identify_test::IdentifyTest;

constexpr int64_t kReplyViewer = 10002;
constexpr int32_t kBusyRequest = 8107; // 205 replies in the sample data

// Each test opens the screen with open() and then works on the loaded page from two sides. page()
// evaluates script and hands back the result as text, while call() raises an event through the
// page's Vantle object and parks the answer in window.__answer, where answer() can poll for it.
class IdentifyReplyTest : public IdentifyTest {
protected:
    // screen_ is dropped before the base class releases its screens, so this reference does not
    // keep the controller alive through the rest of the teardown.
    void releaseScreens() override
    {
        screen_.reset();
        IdentifyTest::releaseScreens();
    }

    // Opens the reply page of `identifyId` for `viewer` (0 for a guest) and waits for its first page.
    void open(int64_t viewer, int32_t identifyId = kBusyRequest)
    {
        // The sandbox has to be up first, because the template address is built from its base URL,
        // and that address is in place before the controller is made.
        auto& server = sandbox(viewer);
        auto init = std::make_shared<ATInitModel>();
        init->newsReplyUrl = server.baseUrl() + "/web/newsReply.html";
        XQDefaultModel::sharedInstance().setIniModel(init);
        screen_ = XQIdentifyReplyController::initWithIdentiyfId(identifyId);
        push(screen_);
        // Waits for exactly one full page, so a request opened here needs at least kReplyPageLimit
        // replies; with fewer, the wait would fail.
        ASSERT_TRUE(waitFor([&] { return shownReplies() == XQIdentifyReplyController::kReplyPageLimit; }));
        settle();
    }

    std::string page(const std::string& script)
    {
        return screen_->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // The count arrives as text. atoi turns an empty result into 0, so polling before the page is
    // ready reads as no replies.
    int shownReplies() { return std::atoi(page("document.querySelectorAll('.reply').length").c_str()); }
    // `payload` is pasted in as JavaScript source, so pass an object literal; `type` lands between
    // single quotes and must not contain one. __answer is cleared first so that answer() cannot
    // return an earlier event's reply, and the closing 0 gives the script a plain value to
    // evaluate to.
    void call(const std::string& type, const std::string& payload)
    {
        page("window.__answer = undefined; Vantle.call('" + type + "', " + payload +
             ", function(a){ window.__answer = JSON.stringify(a); }); 0");
    }
    std::string answer() { return page("window.__answer === undefined ? '' : window.__answer"); }

    std::shared_ptr<XQIdentifyReplyController> screen_;
};

TEST_F(IdentifyReplyTest, LoadsTheTemplateThenPagesTheRepliesOnADragPastTheEnd)
{
    // A missing engine is a failure and not a skip, so a run without a display cannot pass
    // unnoticed.
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(kReplyViewer);
    EXPECT_EQ(screen_->title(), "评论");
    auto sent = sentParams("/news/replyList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], kit::Json::parse(R"({"identifyId": "8107", "lastId": ""})"));
    EXPECT_EQ(page("document.title"), "评论");

    auto scroll = screen_->webView()->scrollView();
    // The end offset is worked out from the content height, so the page must already be taller
    // than the view; on a short page `end` could be zero or negative.
    ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height > scroll->bounds().size.height; }));
    // The lowest resting offset. For example, content of 2000 with a bottom inset of 50 in a view
    // 600 high gives 1450.
    double end = scroll->contentSize().height + scroll->contentInset().bottom - scroll->bounds().size.height;
    scroll->setContentOffset({0, end});
    scroll->beginDragging();
    // Pulls the content 80 points further up from its end. The finger lifts only after the second
    // request has been seen, so the drag itself must trigger the fetch, not the release.
    scroll->dragWithTranslation({0, -80});
    ASSERT_TRUE(waitFor([&] { return sentParams("/news/replyList").size() == 2; }));
    scroll->endDragging({0, 0});
    sent = sentParams("/news/replyList");
    EXPECT_EQ(sent[1]["identifyId"], "8107");
    EXPECT_NE(sent[1]["lastId"], "");
    ASSERT_TRUE(waitFor([&] { return shownReplies() == 2 * XQIdentifyReplyController::kReplyPageLimit; }))
        << "the second page continues the list";
}

TEST_F(IdentifyReplyTest, PageEventsHaveTheirEffectAndTheServersAnswer)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(kReplyViewer);
    // The class of the screen on top.
    auto topName = [&]() -> std::string {
        auto top = nav_->topViewController();
        // typeid on the dereferenced pointer gives the object's runtime class, not the declared
        // one; an empty stack gives an empty name.
        return top ? kit::typeName(typeid(*top)) : std::string();
    };
    // `effect` is polled until it holds. `expectedAnswer` is compared only as a prefix, so a case
    // may leave the rest of the answer open.
    struct Case {
        const char* name;
        std::string type;
        std::string payload;
        std::function<bool()> effect;
        std::string expectedAnswer; // "" for no answer
    };
    // The cases share one page and one sandbox, and the like counts add up: the first like makes 1
    // request, the second makes 2. Moving or adding a like means changing these numbers.
    const std::vector<Case> cases = {
        {"a like the server takes answers its status", "zan", "{newsReplyId: 80011, newsId: 8001}",
         [&] { return sentParams("/news/addReplyLight").size() == 1; }, R"({"status":200})"},
        {"a like the server refuses answers the refusal", "zan", "{newsReplyId: 8107203, newsId: 0}",
         [&] { return sentParams("/news/addReplyLight").size() == 2; }, R"({"status":)"},
        {"pictures open the browser, only http(s)", "showImages",
         "{images: ['http://127.0.0.1:9/a.jpg', 'file:///etc/passwd'], index: 0}",
         [&] {
             // Two addresses go in and one photo must come out, which shows that the file: address
             // was dropped.
             auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(nav_->presentedViewController());
             return browser && browser->numberOfPhotos() == 1;
         },
         ""},
        {"a member page", "gotoUserInfo", "{userId: '10008'}", [&] { return topName() == "XQMyPageViewController"; },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KQUtil::clearRecentToasts();
        call(c.type, c.payload);
        ASSERT_TRUE(waitFor(c.effect));
        if (!c.expectedAnswer.empty()) {
            ASSERT_TRUE(waitFor([&] { return !answer().empty(); }));
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            EXPECT_EQ(answer().rfind(c.expectedAnswer, 0), 0u) << answer();
        }
        settle();
        // Undoes whatever the case opened, presented screens first and pushed ones after, so that
        // the next case starts from the reply page.
        if (nav_->presentedViewController())
            nav_->dismissViewController(false);
        if (nav_->topViewController() != screen_)
            nav_->popToViewController(screen_, false);
        settle();
    }
    EXPECT_NE(answer(), R"({"status":200})") << "the refused like never reads as done";

    // A reply to a reply reaches the composer after the delay on the app's clock.
    call("replyUser", "{newsReplyId: 8107200, userName: '潮流小鹿'}");
    // The clock moves on with each poll, because the test cannot know when the page's event has
    // reached the controller; a single advance made before the delay started would be lost.
    ASSERT_TRUE(waitFor(
        [&] {
            advance(XQIdentifyReplyController::kReplyDelay);
            return screen_->replyController()->replyToId() == 8107200;
        },
        30));
}

TEST_F(IdentifyReplyTest, ASentReplyGoesOnTopAndThePageScrollsThereAndALinkOpensTheBrowser)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(kReplyViewer);
    auto scroll = screen_->webView()->scrollView();
    // The extra 300 makes the offset set next a reachable one, and starting away from the top
    // gives the scroll back something to prove.
    ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height > scroll->bounds().size.height + 300; }));
    scroll->setContentOffset({0, 300});
    screen_->replyFinished(kit::Json::parse(
        R"({"newsReplyId": 99001, "content": "看走线是真的", "formatTime": "刚刚", "zan": 0, "images": [],
        "userInfo": {"userId": 10002, "userName": "潮流小鹿"}})"));
    ASSERT_TRUE(waitFor([&] { return page("document.querySelector('.reply').getAttribute('data-id')") == "99001"; }));
    EXPECT_NE(page("document.querySelector('.reply').innerText").find("看走线是真的"), std::string::npos);
    // One more than a page: the new reply joins the list without replacing it or pushing one out.
    EXPECT_EQ(shownReplies(), XQIdentifyReplyController::kReplyPageLimit + 1);
    advance(1); // the animated scroll ends
    settle();
    // The top resting offset is minus the top inset, so an inset of 64 would rest at -64, not 0.
    EXPECT_NEAR(scroll->contentOffset().y, -scroll->contentInset().top, 1) << "back at the top, under the bar";

    // A tapped link opens the in-app browser; the page stays.
    expectLinkOpensTheBrowser([&](const std::string& script) { return page(script); }, "rules", screen_->webView(),
                              "https://www.example.com/news/reply-rules", "/web/newsReply.html");
}

TEST_F(IdentifyReplyTest, AGuestsPageCanShowPicturesButNotLike)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(0);
    call("zan", "{newsReplyId: 80011, newsId: 8001}");
    // That nothing happened cannot be waited for, so a second event serves as the marker: once its
    // browser is up, the like raised before it has had its turn.
    call("showImages", "{images: ['http://127.0.0.1:9/a.jpg'], index: 0}");
    ASSERT_TRUE(waitFor([&] { return nav_->presentedViewController() != nullptr; }));
    EXPECT_TRUE(sentParams("/news/addReplyLight").empty());
    settle();
    nav_->dismissViewController(false);
    settle();
}

} // namespace

// The identify request's web page: the template loads first, then the detail (limit 200) is handed
// to the page; the page's events and their answers; the operate button by state, role and
// reminder; the reminder; paging on a drag past the end; calls from a subframe; links.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Identify/XQIdentifyDetailViewController.h"
#include "Controller/Identify/XQIdentifyViewController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "Tools/Share/XQShareViewController.h"
#include "api/client/ATInitModel.h"
#include "api/identify/ATIdentifyDetailFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebBrowserViewController.h"
#include "kit/ui/WebEngine.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Window.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQFooterView.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;
using identify_test::kExpert;

// The member used where the viewer is neither the asker nor an expert. The page calls below also
// name this id as the member whose page is opened.
constexpr int64_t kOtherMember = 10002;

// Tests reach the screen in two ways. Those about the web page call open(), which needs a web
// engine and the sandbox's template; those about state and role hand a result straight to
// parseResultList(), which needs neither.
class IdentifyDetailTest : public IdentifyTest {
protected:
    void releaseScreens() override
    {
        // The screen is also held here, so this reference has to go before the base class releases
        // its part.
        screen_.reset();
        IdentifyTest::releaseScreens();
    }

    // The sandbox with member `userId` logged in, and its configuration's template address.
    void start(int64_t userId)
    {
        // The sandbox is asked for first, because the template address is built on its server's
        // address.
        auto& server = sandbox(userId);
        auto init = std::make_shared<ATInitModel>();
        init->identifyTemplateUrl = server.baseUrl() + "/web/identify.html";
        XQDefaultModel::sharedInstance().setIniModel(init);
    }

    // Fills in what the tests compare and leaves the rest at its defaults. In the tables below,
    // question 0 is not identified, 1 genuine, 2 fake, 3 waiting for photos and 4 cannot be
    // identified; an ownerId of 0 stands for an unknown asker.
    static ATIdentifyModel model(int32_t identifyId, int32_t question, int32_t ownerId)
    {
        ATIdentifyModel m;
        m.identifyId = identifyId;
        m.question = question;
        m.userInfo.userId = ownerId;
        m.userInfo.userName = "限量收藏家";
        m.formatTime = "2016-07-11 15:00";
        m.title = "Nike Air Force 1 全白";
        return m;
    }

    // Opens the page and waits until the page has drawn the first detail page.
    void open(const ATIdentifyModel& m, int64_t viewer)
    {
        // The configuration has to be in place before the screen is made and pushed, as the screen
        // loads the template named there.
        start(viewer);
        screen_ = XQIdentifyDetailViewController::initWithIdentifyModel(m);
        push(screen_);
        // A content height above zero is the sign that the page has drawn; before that, scripts
        // about its replies would have nothing to find.
        ASSERT_TRUE(waitFor([&] { return screen_->contentHeight() > 0; }));
        settle();
    }

    std::string page(const std::string& script)
    {
        // Runs in the page's own document and returns the result as text, so numbers and booleans
        // are compared as strings.
        return screen_->webView()->stringByEvaluatingJavaScriptFromString(script);
    }

    // Makes the page call the app; the answer, when one comes, lands in window.__answer.
    void call(const std::string& type, const std::string& payload)
    {
        // The payload is pasted in as script and not quoted, so a case can pass an expression such
        // as JSON.stringify(...) as well as a literal. Clearing the answer first keeps an earlier
        // one from being read as this call's.
        page("window.__answer = undefined; Vantle.call('" + type + "', " + payload +
             ", function(a){ window.__answer = JSON.stringify(a); }); 0");
    }
    // Empty means that no answer has come. An answer of null is different: the callback turns it
    // into the text "null".
    std::string answer() { return page("window.__answer === undefined ? '' : window.__answer"); }
    // Waits until the bridge has handled every message the page queued.
    bool waitForPage(const std::function<bool()>& done) { return waitFor(done); }

    std::shared_ptr<XQIdentifyDetailViewController> screen_;
};

// --- Loading ---------------------------------------------------------------------------------------

TEST_F(IdentifyDetailTest, LoadsTheTemplateThenTheDetailAndPagesOnADragPastTheEnd)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    // The request belongs to 10008 and is viewed by another member.
    open(model(8107, 0, 10008), kOtherMember);
    auto sent = sentParams("/identify/detail");
    ASSERT_EQ(sent.size(), 1u);
    // The ids and the limit are sent as text, and the empty lastId marks the first page.
    EXPECT_EQ(sent[0], kit::Json::parse(R"({"identifyId": "8107", "lastId": "", "limit": "200"})"));
    EXPECT_TRUE(waitForPage(
        [&] { return page("document.body.innerText").find("Nike Air Force 1 全白") != std::string::npos; }));
    // The page draws the first replies at once and the rest right after.
    ASSERT_TRUE(waitFor([&] { return page("document.querySelectorAll('.reply').length") == "200"; }));
    auto scroll = screen_->webView()->scrollView();
    // The insets keep the page clear of the bar at the top, 64 points, and of the composer's space
    // at the bottom, 49.5 points.
    EXPECT_EQ(scroll->contentInset(), (kit::EdgeInsets{64, 0, 49.5, 0}));
    EXPECT_TRUE(screen_->haveReply());

    // Offsets inside the page load nothing; a drag past the end asks for page 2.
    ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height > 2000; }));
    // With more than 2000 points of content, a drag of 500 from the top stays inside the page, so
    // the request count must still be one.
    scroll->beginDragging();
    scroll->dragWithTranslation({0, -500});
    EXPECT_EQ(sentParams("/identify/detail").size(), 1u);
    scroll->endDragging({0, 0});
    settle();
    // The furthest resting offset: content of 5000 with the bottom inset of 49.5 on a view 667
    // high gives 4382.5. The drag that follows goes 80 points beyond it.
    double end = scroll->contentSize().height + scroll->contentInset().bottom - scroll->bounds().size.height;
    scroll->setContentOffset({0, end});
    scroll->beginDragging();
    scroll->dragWithTranslation({0, -80});
    // Checked straight after the drag, before the answer can have come; the loading flag and the
    // footer both belong to that interval.
    EXPECT_TRUE(screen_->isRequestNextPage());
    EXPECT_TRUE(screen_->footerView()->superview()) << "the footer shows under the page while it loads";
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/detail").size() == 2; }));
    sent = sentParams("/identify/detail");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["limit"], "200");
    // The second page needs a cursor. An empty one would ask for the first page again.
    EXPECT_NE(sent[1]["lastId"], "");
    scroll->endDragging({0, 0});
    // The 200 replies of the first page plus 5 of the second: new replies are added and the drawn
    // ones stay.
    ASSERT_TRUE(waitFor([&] { return page("document.querySelectorAll('.reply').length") == "205"; }));
    EXPECT_FALSE(screen_->footerView()->superview()) << "the footer goes once the page came";
}

// --- Page events -----------------------------------------------------------------------------------

// A template that cannot load, or whose page could never call the app (not http(s), plain http
// from another host), shows a message instead of a blank page, and asks for nothing.
TEST_F(IdentifyDetailTest, ATemplateThatCannotLoadSaysSo)
{
    // The sandbox is used without start(), since each round sets a template address of its own. No
    // web engine is asked for either, as none of these addresses may load.
    sandbox(kAsker);
    for (const char* url : {"", "ftp://127.0.0.1/identify.html", "javascript:alert(1)",
                            "http://example.com/identify.html"}) {
        SCOPED_TRACE(url);
        auto init = std::make_shared<ATInitModel>();
        init->identifyTemplateUrl = url;
        XQDefaultModel::sharedInstance().setIniModel(init);
        auto page = XQIdentifyDetailViewController::initWithIdentifyModel(model(8101, 0, kAsker));
        push(page);
        // The label is tested for existence before it is read, so a missing one ends the test here
        // instead of crashing it.
        ASSERT_TRUE(page->loadFailureLabel());
        EXPECT_FALSE(page->loadFailureLabel()->isHidden());
        EXPECT_EQ(page->loadFailureLabel()->text(), "页面加载失败，请稍后再试");
        // The detail is handed to a loaded template, so without one there must be no request for
        // it.
        EXPECT_TRUE(sentParams("/identify/detail").empty());
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

// Sends the page's events one after another to a single screen. The loop puts the screen back
// after each case, so the order matters only for the checks after it, which read the requests and
// the share sheet left by earlier cases.
TEST_F(IdentifyDetailTest, PageEventsHaveTheirEffectAndAnswer)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    // The title and content set here are what the share sheet is compared with after the loop.
    auto asked = model(8107, 0, 10008);
    asked.content = "鞋垫下的胶水有点溢出，帮忙看看";
    asked.images.resize(2);
    // The picture addresses point at the loopback host, so showing them asks nothing of the
    // network outside.
    asked.images[0].url = "http://127.0.0.1:9/identify8107a.jpg";
    asked.images[1].url = "http://127.0.0.1:9/identify8107b.jpg";
    open(asked, kOtherMember);
    // "log" lines reach the log file only at info level.
    kit::log::setFileLogging(true);
    kit::log::setLevel(kit::log::Level::info);
    // Reads the log afresh on each call, so it can be polled; a file that cannot be read counts as
    // empty.
    auto logged = [] { return kit::files::read(kit::log::filePath()).value_or(""); };
    auto share = XQShareViewController::sharedInstance();
    struct Case {
        const char* name;
        std::string type;
        std::string payload;
        // The effect is polled until it holds. It is a function and not a value because the page's
        // message is handled some time after the script has returned.
        std::function<bool()> effect; // holds once the event was handled
        std::string expectedAnswer;   // "" for no answer
    };
    auto presented = [&]() -> std::shared_ptr<kit::ViewController> { return nav_->presentedViewController(); };
    // Gives 0 when the presented screen is missing or is not a photo browser, so one comparison of
    // the count also covers the browser being open.
    auto browserPhotos = [&]() -> size_t {
        auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(presented());
        return browser ? browser->numberOfPhotos() : 0;
    };
    auto closePresented = [&] {
        if (presented())
            nav_->dismissViewController(false);
        settle();
    };
    // Gives an empty string while this screen is still on top, so waiting for a class name also
    // waits for the push.
    auto topClass = [&]() -> std::string {
        auto top = nav_->topViewController();
        if (!top || top == screen_)
            return std::string();
        auto screen = std::dynamic_pointer_cast<XQViewController>(top);
        return screen ? screen->className() : std::string();
    };
    // The payloads vary the forms the page may send: numbers as numbers or as text, picture lists
    // as arrays or as JSON text, and addresses such as "javascript:" and "file:" that must be left
    // out of the browser.
    const std::vector<Case> cases = {
        {"a like is answered with the server's status", "zan", "{identifyReplyId: 8107203, identifyId: 8107}",
         [&] { return sentParams("/identify/light").size() == 1; }, R"({"status":200})"},
        {"a refused delete is answered with the refusal", "deleteReply", "{replyId: 8107202}",
         [&] { return sentParams("/identify/delReply").size() == 1; }, R"({"status":)"},
        {"content pictures open the browser at the index", "showContentImages",
         "{images: ['http://127.0.0.1:9/a.jpg', 'http://127.0.0.1:9/b.jpg', 'javascript:alert(1)'], index: '1'}",
         [&] { return browserPhotos() == 2; }, ""},
        // The index names the page's own list: a dropped entry before it does not shift it.
        {"content pictures open at the picture the index named", "showContentImages",
         "{images: ['javascript:alert(1)', 'http://127.0.0.1:9/a.jpg', 'http://127.0.0.1:9/b.jpg'], index: 2}",
         [&] {
             // The page's index 2 names the third of its three entries. The first is dropped, so
             // the same picture is number 1 of the two that remain.
             auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(presented());
             return browser && browser->numberOfPhotos() == 2 && browser->currentPageIndex() == 1;
         },
         ""},
        {"pictures with tags come as JSON text", "showImagesHaveTags",
         "{images: JSON.stringify([{url: 'http://127.0.0.1:9/t.jpg', tagList: [{tagName: '鞋标', x: 0.5, y: 0.5}]},"
         " {url: 'file:///etc/passwd'}]), index: 0}",
         [&] { return browserPhotos() == 1; }, ""},
        {"a member page", "gotoUserInfo", "{userId: '10002'}", [&] { return topClass() == "XQMyPageViewController"; },
         ""},
        {"a goods page", "gotoGoodsDetail", "{goodsId: 3007, title: 'Air Force 1 全白'}",
         [&] { return topClass() == "XQGoodsDetailFrameViewController"; }, ""},
        {"questioning opens the action sheet with the reasons", "showResultsQuestioned", "{}",
         [&] { return screen_->actionSheetView() && !screen_->actionSheetView()->resultsQuestionedArray.empty(); }, ""},
        {"sharing opens the share sheet on the request as handed in", "share", "{}",
         [&] { return share->isAppear() && share->shareType() == XQShareType::identify; }, ""},
        {"a log line is written, cut, and answered by the bridge", "log", "{note: new Array(400).join('鉴定')}",
         [&] { return logged().find("log:{\"note\":\"鉴定") != std::string::npos; }, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        call(c.type, c.payload);
        ASSERT_TRUE(waitForPage(c.effect));
        // An empty expected answer means that the case does not check one, not that the page must
        // get none.
        if (!c.expectedAnswer.empty()) {
            ASSERT_TRUE(waitForPage([&] { return !answer().empty(); }));
            // rfind with position 0 tests for a prefix. The refused delete gives just the start of
            // its answer, so the status behind it can be whatever the server chose.
            EXPECT_EQ(answer().rfind(c.expectedAnswer, 0), 0u) << answer();
        }
        settle();
        closePresented();
        // The share sheet is a shared object and not part of the navigation stack, so it has to be
        // hidden on its own before the next case.
        if (share->isAppear())
            share->hideShare();
        // Pushed pages are popped back to this screen; the page's document lives on in it and
        // takes the next call.
        if (nav_->topViewController() != screen_)
            nav_->popToViewController(screen_, false);
        settle();
    }
    EXPECT_EQ(sentParams("/identify/light")[0],
              kit::Json::parse(R"({"identifyId": "8107", "identifyReplyId": "8107203"})"));
    // The page named only the reply, as replyId. The request sends it as identifyReplyId and adds
    // the id of the identify request on show.
    EXPECT_EQ(sentParams("/identify/delReply")[0],
              kit::Json::parse(R"({"identifyId": "8107", "identifyReplyId": "8107202"})"));
    EXPECT_NE(page("window.__answer"), R"({"status":200})") << "the refused delete never reads as done";
    EXPECT_EQ(share->title(), asked.title);
    EXPECT_EQ(share->subContent(), asked.content);
    // Only the id is looked for in the share address, so the rest of the address can change
    // without touching this test.
    EXPECT_NE(share->getShareUrl().find("8107"), std::string::npos) << share->getShareUrl();
    // The page's 800-character note reaches the log cut to its first 512 bytes, whole characters.
    std::string text = logged();
    size_t line = text.find("log:{\"note\"");
    ASSERT_NE(line, std::string::npos);
    // Takes what stands between "log:", four characters long, and the end of that line, so later
    // log lines do not count towards the length.
    std::string entry = text.substr(line + 4, text.find('\n', line) - line - 4);
    // The limit is in bytes and the ellipsis comes on top of it. The note has 399 copies of two
    // characters at three bytes each, 2394 bytes in all, so it must be cut.
    EXPECT_LE(entry.size(), XQIdentifyDetailViewController::kLogLimit + std::string("…").size());
    ASSERT_TRUE(entry.ends_with("…")) << entry;
    std::string kept = entry.substr(0, entry.size() - std::string("…").size());
    // At 512 bytes, the 9 bytes of {"note":" leave 503, which hold 167 whole characters and two
    // bytes over. The cut therefore has to fall back to 510 bytes and end on a full character.
    EXPECT_TRUE(kept.ends_with("鉴") || kept.ends_with("定")) << "cut inside a character: " << kept;
    // File logging and the log level belong to the whole process, so they are put back for the
    // tests that follow.
    kit::log::setFileLogging(false);
    kit::log::setLevel(kit::log::Level::warning);

    // Payloads of the wrong kind show nothing; a reply to a reply reaches the composer 0.4 s later.
    auto handled = [&](const std::string& value) {
        // Counts the "identifyDetail" events whose attributes contain the value; each match adds
        // one.
        size_t n = 0;
        for (const auto& e : events())
            n += e.name == "identifyDetail" && e.attributes.find(value) != std::string::npos;
        return n;
    };
    // The earlier cases may have recorded these events already, so the wait below looks for a rise
    // above the present counts.
    size_t contentShown = handled("enterInfoPhoto"), tagsShown = handled("enterICommentPhoto");
    // Here images is a single address instead of an array. The next call makes the opposite
    // mistake and passes an array where the table above passes JSON text.
    call("showContentImages", "{images: 'http://127.0.0.1:9/a.jpg', index: 0}");
    call("showImagesHaveTags", "{images: [{url: 'http://127.0.0.1:9/a.jpg'}], index: 0}");
    call("replyUser", "{identifyReplyId: 8107200, username: '潮流小鹿'}");
    // A call that shows nothing leaves no screen to wait for. The recorded events are the proof
    // that all three calls were handled before the checks begin.
    ASSERT_TRUE(waitForPage([&] {
        return handled("enterInfoPhoto") > contentShown && handled("enterICommentPhoto") > tagsShown &&
               handled("reply") > 0;
    }));
    settle();
    EXPECT_FALSE(presented());
    // Settling alone must not bring the reply target to the composer; it arrives once the clock
    // has been moved on by the delay.
    EXPECT_NE(screen_->replyController()->replyToId(), 8107200);
    advance(XQIdentifyDetailViewController::kReplyDelay);
    settle();
    EXPECT_EQ(screen_->replyController()->replyToId(), 8107200);
}

// --- Operate button ----------------------------------------------------------------------------------

TEST_F(IdentifyDetailTest, OperateButtonFollowsStateRoleAndReminder)
{
    struct Case {
        const char* name;
        int32_t question; // the fetched state; the opener hands in a stale one
        int64_t viewer;
        int32_t isExpert;
        // For an owner whose request is not identified, 1 means that a reminder may be sent and 0
        // that one was sent already, which hides the button.
        int32_t resetTime;
        bool hidden;
        std::string title;
        double width;
    };
    const std::vector<Case> cases = {
        {"owner, not identified, may remind", 0, kAsker, 0, 1, false, "提醒鉴定师", 90},
        {"owner, not identified, reminded already", 0, kAsker, 0, 0, true, "", 0},
        {"another member, not identified", 0, kOtherMember, 0, 0, false, "我要鉴定", 70},
        {"owner, judged genuine", 1, kAsker, 0, 0, true, "", 0},
        {"expert, judged fake", 2, kExpert, 1, 0, true, "", 0},
        {"another member, judged fake", 2, kOtherMember, 0, 0, false, "我要鉴定", 70},
        {"owner, waiting for photos", 3, kAsker, 0, 0, false, "补全信息", 70},
        {"expert, waiting for photos: unchanged", 3, kExpert, 1, 0, false, "我要鉴定", 70},
        {"cannot be identified: unchanged", 4, kAsker, 0, 0, false, "我要鉴定", 70},
    };
    // One sandbox serves the whole table, and each case logs in its own viewer, because the owner
    // is recognised by comparing the logged-in member with the asker.
    sandbox(kAsker);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login(c.viewer);
        // A list's out-of-date model: another state, and no asker, as when opened by id only.
        auto screen = XQIdentifyDetailViewController::initWithIdentifyModel(model(8111, (c.question + 2) % 5, 0));
        // The state handed in above is (question + 2) % 5, so 0 becomes 2 and 4 becomes 1. It
        // differs from the fetched one in each case, and a button that followed the old state
        // would fail.
        ATIdentifyDetailResult result;
        result.status = 200;
        result.data.detail = model(8111, c.question, kAsker);
        result.data.isExpert = c.isExpert;
        result.data.resetTime = c.resetTime;
        // The result goes straight to the handler that takes a fetched page, so neither a request
        // nor a template is needed.
        screen->parseResultList(kit::Object(result));
        auto button = screen->operateButton();
        EXPECT_EQ(button->isHidden(), c.hidden);
        // The hidden cases carry an empty title and a width of 0 as fillers, so title and width
        // are compared just for a visible button.
        if (!c.hidden) {
            EXPECT_EQ(button->titleForState(kit::ControlState::normal).value_or(""), c.title);
            EXPECT_EQ(button->frame().size.width, c.width);
        }
    }
}

// The screen on the stack without its template, its first page handed in by the test.
std::shared_ptr<XQIdentifyDetailViewController> identifyDetailShown(const ATIdentifyModel& fetched, int32_t isExpert,
                                                                    int32_t resetTime)
{
    // A new configuration has an empty template address, so no page is loaded and no web engine is
    // needed.
    XQDefaultModel::sharedInstance().setIniModel(std::make_shared<ATInitModel>());
    auto screen = XQIdentifyDetailViewController::initWithIdentifyModel(fetched);
    ATIdentifyDetailResult result;
    result.status = 200;
    result.data.detail = fetched;
    result.data.isExpert = isExpert;
    result.data.resetTime = resetTime;
    // The view is loaded before the result is handed over, so the handler works on a screen whose
    // views exist.
    screen->loadViewIfNeeded();
    screen->parseResultList(kit::Object(result));
    return screen;
}

// Each case taps the button once and checks three things: the event recorded, the form presented
// with its category and mode, and that no reminder went out. The owner of a request not yet
// identified is left out here, because that tap reminds.
TEST_F(IdentifyDetailTest, OperateButtonTapsOpenTheFormOfStateAndRole)
{
    struct Case {
        const char* name;
        int32_t question;
        int64_t viewer;
        int32_t isExpert;
        const char* event; // the "identifyDetail" value recorded
        // Only the owner of a request that waits for photos gets the request form. An expert
        // looking at the same state gets the verdict form.
        bool requestForm;  // the request form to supply photos; else the verdict form
        bool isIdentifier; // the verdict form's expert mode
    };
    const std::vector<Case> cases = {
        {"owner, waiting for photos: supplies them", 3, kAsker, 0, "supplyPhoto", true, false},
        {"another member, not identified", 0, kOtherMember, 0, "replyIdentify", false, false},
        {"another member, judged fake", 2, kOtherMember, 0, "replyIdentify", false, false},
        {"expert, waiting for photos", 3, kExpert, 1, "replyIdentify", false, true},
        {"owner, cannot be identified", 4, kAsker, 0, "replyIdentify", false, false},
    };
    sandbox(kAsker);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login(c.viewer);
        auto fetched = model(8111, c.question, kAsker);
        fetched.status = 1; // a jersey: the forms get its category
        auto screen = identifyDetailShown(fetched, c.isExpert, 0);
        push(screen);
        // Both counts are taken after the push, so what the screen itself does on appearing is not
        // credited to the tap.
        const size_t reminders = sentParams("/identify/resetTime").size();
        const size_t eventsBefore = events().size();
        // The action is called directly, so this test depends on the state and the role and not on
        // where the button lies.
        screen->operateButtonTaped();
        settle();
        // Every answer handled (the verdict form records an event of its own once its report has
        // come): the tap's event is the first since the tap.
        ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
        const auto recorded = events();
        ASSERT_GT(recorded.size(), eventsBefore);
        // The assertion above guarantees that this index exists. The first new event is taken
        // because later ones may come from the form.
        const auto& tapped = recorded[eventsBefore];
        EXPECT_EQ(tapped.name, "identifyDetail");
        EXPECT_NE(tapped.attributes.find(c.event), std::string::npos) << tapped.attributes;
        auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
        ASSERT_TRUE(navigation) << "the form comes in its own navigation controller";
        auto top = navigation->topViewController();
        if (c.requestForm) {
            auto form = std::dynamic_pointer_cast<XQRequestIdentifyViewController>(top);
            ASSERT_TRUE(form);
            // The category is the status set on the fetched model, 1; it has to reach whichever
            // form is opened.
            EXPECT_EQ(form->identifyType(), 1u);
        } else {
            auto form = std::dynamic_pointer_cast<XQIdentifyViewController>(top);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->identifyId(), 8111);
            EXPECT_EQ(form->identifyType(), 1u);
            EXPECT_EQ(form->isIdentifier(), c.isIdentifier);
        }
        EXPECT_EQ(sentParams("/identify/resetTime").size(), reminders) << "no reminder is sent";
        // The presented form goes first and the screen under it second, so the next case begins at
        // the root.
        nav_->dismissViewController(false);
        settle();
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Covers what the screen does outside its web page: the notice that a verdict was questioned, and
// the tap on the asker's picture for a member and for a guest.
TEST_F(IdentifyDetailTest, AQuestionedVerdictToastsAndAGuestsAvatarTapOpensNothing)
{
    sandbox(kAsker);
    login(kOtherMember);
    auto screen = identifyDetailShown(model(8103, 2, 10004), 0, 0);
    push(screen);

    // The notice is posted by hand in place of the form that questions a verdict. The toast must
    // show the msg it carries, not a text of the screen's own.
    kit::NotificationCenter::defaultCenter().post("identifyResultsQuestionedOK", nullptr,
                                                  kit::Json{{"msg", "质疑已提交，鉴定师会重新查看"}});
    settle();
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "质疑已提交，鉴定师会重新查看");

    // A member's tap opens the asker's page; a guest's opens nothing.
    screen->avatarTaped();
    settle();
    // This has to hold for the guest's case to mean something: the same tap does open a page while
    // a member is logged in.
    ASSERT_NE(nav_->topViewController(), screen);
    nav_->popToViewController(screen, false);
    settle();
    KQUserManager::sharedInstance().logout();
    screen->avatarTaped();
    settle();
    EXPECT_EQ(nav_->topViewController(), screen);

    // Gone, the screen hears the notice no more.
    nav_->popToRootViewControllerAnimated(false);
    // The stack and this variable both held the screen. With the last of them gone it can be
    // destroyed, and its observer must go with it.
    screen.reset();
    settle();
    const size_t shown = KQUtil::recentToasts().size();
    // Posted with another text; the number of toasts is what counts, so a screen still listening
    // would raise it.
    kit::NotificationCenter::defaultCenter().post("identifyResultsQuestionedOK", nullptr,
                                                  kit::Json{{"msg", "再次质疑"}});
    settle();
    EXPECT_EQ(KQUtil::recentToasts().size(), shown);
}

// No result is parsed here, so the button can rest only on the model the screen was opened with:
// state 3 with the asker logged in gives the owner's title.
TEST_F(IdentifyDetailTest, BeforeTheDetailComesTheHandedInStateDecides)
{
    sandbox(kAsker);
    login(kAsker);
    auto screen = XQIdentifyDetailViewController::initWithIdentifyModel(model(8111, 3, kAsker));
    screen->updateOperateButton();
    EXPECT_FALSE(screen->operateButton()->isHidden());
    EXPECT_EQ(screen->operateButton()->titleForState(kit::ControlState::normal).value_or(""), "补全信息");
}

// Replies and the analysis arrive in separate fields of the result, and one of the two is enough.
// The case with a single reply guards the lower edge of the count.
TEST_F(IdentifyDetailTest, AnyReplyOrAnAnalysisMeansTheDetailHasReplies)
{
    struct Case {
        const char* name;
        size_t replies;
        // Set as the analysis's identifyReplyId, where 0 means that the result has no analysis.
        int32_t analysisId;
        bool haveReply;
    };
    const std::vector<Case> cases = {
        {"no reply, no analysis", 0, 0, false},
        {"exactly one reply", 1, 0, true},
        {"several replies", 3, 0, true},
        {"only an analysis", 0, 81110, true},
    };
    sandbox(kAsker);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = XQIdentifyDetailViewController::initWithIdentifyModel(model(8111, 1, kAsker));
        ATIdentifyDetailResult result;
        result.status = 200;
        result.data.detail = model(8111, 1, kAsker);
        // The replies are default ones, since their number is what matters here and not their
        // content.
        result.data.reply.resize(c.replies);
        result.data.analysis.identifyReplyId = c.analysisId;
        screen->parseResultList(kit::Object(result));
        EXPECT_EQ(screen->haveReply(), c.haveReply);
    }
}

// The viewer is the asker, 10008, and the state is not identified, which is the pair for which a
// tap sends a reminder instead of opening a form.
TEST_F(IdentifyDetailTest, TheOwnerRemindsTheExperts)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(model(8107, 0, 10008), 10008);
    ASSERT_FALSE(screen_->operateButton()->isHidden());
    screen_->operateButtonTaped();
    // The alert appears after the server has answered the reminder, so it has to be waited for.
    ASSERT_TRUE(waitFor([&] { return screen_->lastAlert() != nullptr; }));
    auto alert = screen_->lastAlert();
    EXPECT_EQ(alert->title().value_or(""), "提醒成功");
    EXPECT_EQ(alert->message().value_or(""), "本帖会置顶显示并优先鉴定");
    EXPECT_EQ(sentParams("/identify/resetTime")[0], kit::Json::parse(R"({"identifyId": "8107"})"));
    // The first detail request came from opening the page. The second must follow the reminder, so
    // that the screen gets the new state.
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/detail").size() == 2; }));
    // The alert is closed without animation, so it does not stay up beyond this test.
    alert->dismissWithClickedButtonIndex(0, false);
}

// --- Replies and scrolling ---------------------------------------------------------------------------

TEST_F(IdentifyDetailTest, TheNewReplyAndAClosedFormScrollThePage)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(model(8107, 0, 10008), kOtherMember);
    ASSERT_TRUE(screen_->haveReply());
    auto scroll = screen_->webView()->scrollView();
    auto composer = screen_->replyController();
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    // Shaped like the server's answer to a sent reply, because the page draws the new reply from
    // this JSON.
    const kit::Json sentReply = kit::Json::parse(
        R"({"identifyReplyId": 99001, "identifyId": 8107, "content": "看走线是真的",
        "formatTime": "刚刚", "zan": 0, "images": [], "userInfo": {"userId": 10002, "userName": "潮流小鹿"}})");
    // Measures the lower edge of the newest reply, which the page puts first in its list. The
    // script gives -1 when there is none, and atof turns the text back into a number.
    auto newReplyEnd = [&] {
        return std::atof(page("var n = document.getElementById('replies').firstElementChild;"
                              " n ? n.offsetTop + n.offsetHeight : -1")
                             .c_str());
    };
    // A case acts, waits until handled holds, and then compares the scroll offset and the
    // composer's text. expectedY is a function because the page's heights can change through the
    // act itself.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> handled;     // holds once the page answered
        std::function<double()> expectedY; // the offset the page scrolls to; NaN: stays
        bool textCleared;
    };
    size_t asked = 0;
    // An app-to-page message is done once the page's answer came back (answered or not).
    auto answered = [&] { return screen_->bridge().pendingCallbackCount() == 0; };
    // Two targets occur. The replies are brought to the middle of the screen: 2000 - 667 / 2 =
    // 1666.5. A new reply ends 48 points above the bottom edge: an end at 3000 gives 3000 - 667 +
    // 48 = 2381.
    const std::vector<Case> cases = {
        {"the composer's reply count scrolls to the replies",
         [&] { composer->replyButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside); },
         [] { return true; }, [&] { return screen_->contentHeight() - screenHeight / 2; }, false},
        {"a sent reply is drawn and the page scrolls to its end", [&] { screen_->replyFinished(sentReply); }, answered,
         [&] { return newReplyEnd() - screenHeight + 48; }, true},
        {"a reply the page does not draw leaves the text and the offset", [&] { screen_->replyFinished(std::nullopt); },
         answered, [] { return std::nan(""); }, false},
        {"a closed form asks the detail again and scrolls to the replies",
         [&] {
             // Counted just before the form closes, so the wait needs a request made after it.
             asked = sentParams("/identify/detail").size();
             screen_->dismissed(1, 8107);
             // The flag is set at once and cleared when the new detail has been drawn. The scroll
             // has to wait for that, because the height it aims at may change.
             EXPECT_TRUE(screen_->needScroll());
         },
         [&] { return sentParams("/identify/detail").size() > asked && !screen_->needScroll() && answered(); },
         [&] { return screen_->contentHeight() - screenHeight / 2; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 10 and not from 0 lets the case that must not scroll be told apart from
        // one that went back to the top.
        scroll->setContentOffset({0, 10});
        // The text is filled in again for each case, since a drawn reply clears it.
        composer->inputTextView()->setText("看走线是真的");
        c.act();
        ASSERT_TRUE(waitForPage(c.handled));
        settle();
        advance(1); // the animated scroll ends

        settle();
        double y = c.expectedY();
        // NaN stands for an offset that must not change, so 10 is expected then. One point of
        // tolerance allows for rounding in the page's heights.
        EXPECT_NEAR(scroll->contentOffset().y, std::isnan(y) ? 10 : y, 1);
        EXPECT_EQ(composer->inputTextView()->text().empty(), c.textCleared);
    }
}

// --- Hint overlay ------------------------------------------------------------------------------------

TEST_F(IdentifyDetailTest, TheHintOverlayShowsOnEachFlaggedFirstPageAndEitherButtonHidesIt)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    // The sandbox flags the asker's own request.
    open(model(8107, 0, 10008), 10008);
    // The same overlay object is kept for both rounds; showing it again must reuse its three views
    // and not add more.
    auto overlay = screen_->alertView();
    const kit::Rect bounds = kit::Screen::mainScreen().bounds();
    // The first round uses the overlay shown on opening and closes it by the backdrop. The second
    // asks for the first page again and closes it by the picture.
    for (int tapHint = 0; tapHint < 2; ++tapHint) {
        SCOPED_TRACE(tapHint ? "the picture" : "the backdrop");
        if (tapHint) {
            // Two things are waited for in turn: a new request has been sent, and the first-page
            // flag has been cleared. The count alone would be reached before the answer was
            // handled.
            size_t asked = sentParams("/identify/detail").size();
            screen_->requestFirstPage();
            ASSERT_TRUE(waitFor([&] { return sentParams("/identify/detail").size() > asked; }));
            ASSERT_TRUE(waitFor([&] { return !screen_->isRequestFirstPage(); }));
            settle();
        }
        ASSERT_FALSE(overlay->isHidden());
        // The overlay is a window of its own, so it has to be the key window to lie over the bar
        // and take the taps.
        EXPECT_TRUE(overlay->isKeyWindow());
        EXPECT_EQ(overlay->frame(), bounds);
        auto views = overlay->subviews();
        ASSERT_EQ(views.size(), 3u) << "shown again, not stacked";
        EXPECT_EQ(views[0]->frame(), bounds);
        EXPECT_DOUBLE_EQ(views[0]->alpha(), 0.45);
        EXPECT_EQ(views[0]->backgroundColor(), kit::Color::blackColor());
        auto backdrop = std::dynamic_pointer_cast<kit::Button>(views[1]);
        auto hint = std::dynamic_pointer_cast<kit::Button>(views[2]);
        // The views are found by position: the dimming view, the backdrop button, then the
        // picture. A change of that order breaks the casts and the checks below.
        ASSERT_TRUE(backdrop && hint);
        EXPECT_EQ(backdrop->frame(), bounds);
        // The picture hangs from the right edge: on a screen 375 points wide it starts at 245 and
        // ends at 360, which leaves a margin of 15.
        EXPECT_EQ(hint->frame(), (kit::Rect{bounds.size.width - 130, 69, 115, 125}));
        EXPECT_TRUE(hint->imageForState(kit::ControlState::normal));
        (tapHint ? hint : backdrop)->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        settle();
        EXPECT_TRUE(overlay->isHidden());
    }
}

// The same request as in the test above, seen by a member who is not its asker; the viewer is the
// one difference, so it is what decides about the hint.
TEST_F(IdentifyDetailTest, AnotherMembersPageShowsNoHint)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(model(8107, 0, 10008), kOtherMember);
    EXPECT_TRUE(screen_->alertView()->isHidden());
}

// --- Frames and links --------------------------------------------------------------------------------

TEST_F(IdentifyDetailTest, ASubframeCannotCallAndLinksOpenTheBrowser)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    open(model(8107, 0, 10008), kOtherMember);
    kit::log::setFileLogging(true);
    // Counts the refusal lines in the log. The search goes on one character after each match, so
    // no line is counted twice.
    auto refusals = [] {
        std::string log = kit::files::read(kit::log::filePath()).value_or("");
        size_t n = 0;
        for (size_t at = log.find("template page: a bridge call"); at != std::string::npos;
             at = log.find("template page: a bridge call", at + 1))
            ++n;
        return n;
    };
    // The log may already hold refusals from earlier tests, so the wait below asks for more than
    // this number.
    const size_t before = refusals();
    // A frame of the template's own origin, served by the sandbox, asks for a member page on load.
    page("var f = document.createElement('iframe'); f.src = location.origin + '/web/identifyFrame.html';"
         " document.body.appendChild(f); 0");
    // The frame marks its own body with "data-asked". Its document can be read from here because
    // both come from the same origin, which also shows that an equal origin is not enough to be
    // allowed to call.
    ASSERT_TRUE(waitFor([&] {
        return page("(function(){ var f = document.querySelector('iframe');"
                    " return !!(f && f.contentDocument && f.contentDocument.body &&"
                    " f.contentDocument.body.getAttribute('data-asked')); })()") == "true";
    }));
    // The refusal in the log proves that the call arrived and was turned away, so the unchanged
    // top screen is not just a message still on its way.
    ASSERT_TRUE(waitFor([&] { return refusals() > before; }));
    settle();
    EXPECT_EQ(nav_->topViewController(), screen_) << "the frame's call opened nothing";

    // Without the frame the template's own call opens the member page.
    page("document.querySelector('iframe').remove(); 0");
    // The same kind of call from the page itself must work, which rules out a bridge that has
    // stopped answering altogether.
    call("gotoUserInfo", "{userId: 10002}");
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != screen_; }));
    settle();
    nav_->popToViewController(screen_, false);
    settle();
    kit::log::setFileLogging(false);

    // The link check is shared with other tests. It gets a way to run scripts in this page, the
    // address that the browser should open, and the part of the page's own address that has to
    // stay in the web view.
    expectLinkOpensTheBrowser([&](const std::string& script) { return page(script); }, "rules", screen_->webView(),
                              "https://www.example.com/identify/rules", "/web/identify.html");
}

// A picture is worth comparing only when everything in it has arrived, so the test waits in turn
// for the page's images, a new snapshot of the web view and the remaining requests.
TEST_F(IdentifyDetailTest, ScreenshotsAtEachWidth)
{
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    kiv_test::forEachScreenWidth([&](double width) {
        // The window keeps its old frame when the simulated screen changes, so it is given the new
        // bounds before the page is opened.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        open(model(8103, 2, 10004), kOtherMember);
        // complete is also true for an image that failed to load, so this wait cannot hang on a
        // missing picture. With no images at all, every() gives true at once.
        ASSERT_TRUE(waitFor([&] {
            return page("Array.prototype.every.call(document.images, function(i){ return i.complete; })") == "true";
        }));
        bool drawn = false;
        // The callback is set before the snapshot is asked for, so the flag cannot miss it. The
        // picture in the window then dates from after the images had loaded.
        screen_->webView()->onSnapshot = [&] { drawn = true; };
        screen_->webView()->setNeedsSnapshot();
        ASSERT_TRUE(waitFor([&] { return drawn; }));
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
        advance(1);
        // Moving the clock can start further loading, so quiet is waited for a second time.
        EXPECT_TRUE(kiv_test::waitUntilQuiet()) << "pictures still loading";
        std::string path = shot("identify-detail", width);
        EXPECT_TRUE(kit::testing::screenshot(window_, path)) << path;
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << path;
        nav_->popToRootViewControllerAnimated(false);
        settle();
        // The screen is released here, so the next width starts without the old web view.
        screen_.reset();
    });
}

// A plain TEST without the fixture: the decision depends on two strings alone, so it needs no
// sandbox, login or web engine.
TEST(IdentifyDetailOrigins, BridgeCallsComeOnlyFromTheTemplatesSecureOrLoopbackOrigin)
{
    struct Case {
        const char* templateUrl;
        const char* origin;
        bool allowed;
    };
    for (const Case& c : {Case{"https://h5.example.com/web/identify.html", "https://h5.example.com", true},
                          Case{"https://h5.example.com/web/identify.html", "https://evil.example.com", false},
                          Case{"http://h5.example.com/web/identify.html", "http://h5.example.com", false},
                          Case{"http://127.0.0.1:8080/web/identify.html", "http://127.0.0.1:8080", true},
                          Case{"http://127.0.0.1:8080/web/identify.html", "http://127.0.0.1:9090", false},
                          Case{"http://localhost/web/identify.html", "http://localhost", true},
                          Case{"https://h5.example.com/web/identify.html", "", false}, Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.templateUrl) + " from " + c.origin);
        EXPECT_EQ(XQIdentifyDetailViewController::isBridgeOrigin(c.templateUrl, c.origin), c.allowed);
    }
}

} // namespace

// The web header of an activity topic: its bands and share bar per width, the page's data sent once,
// which bridge calls count (origin, frame) and what each page event may ask, links that never
// navigate the header, sharing with the fetched cover, and review mode.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/TopicShareFixture.h"
#include "tests/Controller/Forum/ForumFixture.h"

#include "Controller/Forum/XQForumHeaderViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "View/Base/XQTrendShareService.h"
#include "api/client/ATInitModel.h"
#include "core/KQUtilImages.h"
#include "core/Vantle.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace {

using topic_share_test::TopicShareTest;

// This is both the configured template and the default calling page of navigate(), so a test that
// names no page speaks as the template itself. The origin cases change its scheme, host or port
// and expect a refusal.
constexpr const char* kTemplate = "https://tpl.example.com/web/postsHeader.html";

// Writes down what the header asks of its page, one text line per call in the order of arrival.
// Tests compare the whole list, so an extra, missing or reordered request fails as surely as a
// wrong one.
struct HeaderRequests final : XQForumHeaderViewControllerDelegate {
    std::vector<std::string> calls;
    void enterMyPage() override { calls.push_back("enterMyPage"); }
    void showImage(const std::string& url, const std::shared_ptr<kit::View>&) override
    {
        // Only the address is kept; the view the picture was tapped in is not recorded.
        calls.push_back("showImage " + url);
    }
    void showWebView(const std::string& url) override { calls.push_back("showWebView " + url); }
    void jumpOtherController(const std::string& type, int64_t jumpId) override
    {
        calls.push_back("jump " + type + " " + std::to_string(jumpId));
    }
    void showPhotoBrowser(const std::vector<std::string>& urls, int64_t index) override
    {
        // The index comes first and the addresses follow in the order given, so three pictures
        // opened at the last one read "photos 2 a b c".
        std::string line = "photos " + std::to_string(index);
        for (const auto& url : urls)
            line += " " + url;
        calls.push_back(line);
    }
    void closeHeader() override { calls.push_back("closeHeader"); }
};

// Takes the place of the program's share service. Only the topic share records anything; the other
// entries are empty, so a button that took another route would leave the list unchanged and the
// test's wait would run out.
struct TopicShares final : XQTrendShareService {
    std::vector<std::pair<int64_t, std::shared_ptr<kit::Image>>> shares;
    void setShowReport(bool) override {}
    void setIsTrendDetail(bool) override {}
    void configShareWithVote(ImagePtr, const std::string&) override {}
    void configShareWithClockInId(int64_t, const std::string&, const std::string&, const std::string&, int64_t) override
    {}
    void configShareWithTrendsId(const std::string&, const std::string&, const std::vector<ImagePtr>&, ImagePtr,
                                 const std::string&, ImagePtr) override
    {}
    void configShareWithTrendModel(const ATTrendModel&, ImagePtr) override {}
    void configShareWithVideoId(const std::string&, const std::string&, ImagePtr) override {}
    void shareVoteWithTarget(int64_t, ImagePtr, const std::string&) override {}
    void shareClockWithTarget(int64_t, int64_t, const std::string&, const std::string&, const std::string&,
                              int64_t) override
    {}
    void shareTrendsWithTarget(int64_t, const std::string&, const std::string&, ImagePtr, ImagePtr) override {}
    void shareTrendsWithTarget(int64_t, const ATTrendModel&, ImagePtr) override {}
    void shareVideoWithTarget(int64_t, const std::string&, const std::string&, ImagePtr) override {}
    void shareTopicWithTarget(int64_t target, const std::string&, const std::string&, ImagePtr cover) override
    {
        // The cover is moved into the list, which then holds the image until the test has checked
        // it. The title and the address are not recorded.
        shares.emplace_back(target, std::move(cover));
    }
};

// The topic the tests share; its values are read back as label texts and in addresses, so a change
// here must be followed there: forumId 4001 is what the outbox test looks for, and formatTime
// shows as "2016-05-01 创建".
ATForumModel activityTopic(const std::string& cover = "")
{
    ATForumModel topic;
    topic.forumId = 4001;
    topic.title = "夏日刷鞋挑战";
    topic.isActivity = 1;
    topic.cover = cover;
    topic.userInfo.userId = 10005;
    topic.userInfo.userName = "小白鞋清洁师";
    topic.formatTime = "2016-05-01";
    // The label is expected to show this in full, "1001 浏览", so the value also covers a count past
    // a thousand that is not shortened.
    topic.readCount = 1001;
    topic.postsCount = 6;
    topic.activity.desc = "晒出你的刷鞋前后对比";
    return topic;
}

// Builds the address a page would navigate to in order to call the app: the envelope as compact
// JSON, percent-escaped so that its quotes, braces and separators stay inside the query.
std::string bridgeEvent(const kit::Json& envelope)
{
    return "vantle://event?" + kit::percentEscape(kit::json::compact(envelope));
}

// Each test starts with the recorder as share service and the configuration in review mode. A test
// that uses the share bar first sets another configuration, then calls place(), and only then
// drives the header or navigate().
class ForumWebHeaderTest : public TopicShareTest {
protected:
    void SetUp() override
    {
        TopicShareTest::SetUp();
        XQTrendShareService::install(shares_);
        configure(0);
    }

    void TearDown() override
    {
        // The share service and the main screen are shared by the whole process, so both are put
        // back here; otherwise the recorder or another screen width would carry over into the next
        // test.
        XQTrendShareService::install(nullptr);
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        TopicShareTest::TearDown();
    }

    void releaseScreens() override
    {
        // The window goes before the header because it holds the header's view as a subview. The
        // base class knows neither member, so they are released here before it drops its own
        // screens.
        host_.reset();
        header_.reset();
        TopicShareTest::releaseScreens();
    }

    // The configuration with the template's address; the configuration's `appStoreVerify` 0 (or none)
    // is review mode.
    static void configure(int32_t verify)
    {
        // A fresh object replaces the shared configuration whole, so a field not set here stands
        // at its default and nothing remains from an earlier call.
        auto config = std::make_shared<ATInitModel>();
        config->postsHeaderUrl = kTemplate;
        config->appStoreVerify = verify;
        XQDefaultModel::sharedInstance().setIniModel(config);
    }

    // The header made and placed as the topic page does it.
    std::shared_ptr<XQForumHeaderViewController> place(const ATForumModel& topic)
    {
        // A second place() in one test replaces the fixture's header and window, and navigate()
        // then speaks to the new header.
        header_ = XQForumHeaderViewController::initWithModel(topic);
        header_->setDelegate(requests_);
        // The size is read at each call, so a screen preset has to be configured before place() to
        // have any effect on the layout.
        auto size = kit::Screen::mainScreen().bounds().size;
        host_ = kit::Window::create();
        host_->makeKeyAndVisible();
        // The top 64 points are left free, so the header's own view is size.height - 64 high. That
        // is why the share bar's lower edge is expected at that value and not at the full screen
        // height.
        header_->view()->setFrame({0, 64, size.width, size.height - 64});
        host_->addSubview(header_->view());
        // Layout is forced now, so the frames a test reads right after place() are already
        // computed.
        host_->layoutIfNeeded();
        header_->closeArrowAnimation();
        return header_;
    }

    // The header's answer to a navigation asked by the page at `pageUrl`.
    bool navigate(const std::string& url, const std::string& pageUrl = kTemplate, bool topFrame = true,
                  kit::WebViewNavigationType type = kit::WebViewNavigationType::other)
    {
        // Asks the header for its decision directly, without the web engine: true means the
        // address may load, false that the header keeps it from loading. The defaults describe the
        // template's own top frame navigating without a click.
        return header_->decideNavigation(*header_->webView(), url, type, pageUrl, topFrame);
    }

    std::shared_ptr<TopicShares> shares_ = std::make_shared<TopicShares>();
    // The fixture holds the recorder for as long as a test needs it; TapsReportAndRecord lets go
    // of it to see what the header does without its page.
    std::shared_ptr<HeaderRequests> requests_ = std::make_shared<HeaderRequests>();
    std::shared_ptr<XQForumHeaderViewController> header_;
    std::shared_ptr<kit::Window> host_;
};

// Here a is the side margin, b the gap between buttons and x the close arrow's left edge; the
// buttons are 35 wide. Compact gives left edges 25, 80, 135 and 190, standard gives 40, 100, 160
// and 220.
TEST_F(ForumWebHeaderTest, BandsAndShareBarFollowTheScreen)
{
    configure(1);
    struct Width {
        kit::Screen::Preset preset;
        double a, b, x;
    };
    for (const auto& w : std::vector<Width>{{kit::Screen::Preset::compact, 25, 20, 242},
                                            {kit::Screen::Preset::standard, 40, 25, 283}}) {
        kit::Screen::configureMain(w.preset);
        auto size = kit::Screen::mainScreen().bounds().size;
        SCOPED_TRACE(size.width);
        auto header = place(activityTopic());
        EXPECT_DOUBLE_EQ(header->weichatButton()->frame().origin.x, w.a);
        EXPECT_DOUBLE_EQ(header->momentButton()->frame().origin.x, w.a + 35 + w.b);
        EXPECT_DOUBLE_EQ(header->sinaButton()->frame().origin.x, w.a + 2 * (35 + w.b));
        EXPECT_DOUBLE_EQ(header->qqButton()->frame().origin.x, w.a + 3 * (35 + w.b));
        // The close button mirrors the first share button: its right edge keeps the same margin
        // from the right side as that button keeps from the left.
        EXPECT_DOUBLE_EQ(header->closeButton()->frame().maxX(), size.width - w.a);
        EXPECT_DOUBLE_EQ(header->closeArrow()->frame().origin.x, w.x);
        // The page starts below a band of 68 and ends at 68 + height - 187 = height - 119. The
        // header's view ends at height - 64, which leaves 55 points under the page.
        EXPECT_EQ(header->webView()->frame(), (kit::Rect{0, 68, size.width, size.height - 187}));
        EXPECT_DOUBLE_EQ(header->shareView()->frame().maxY(), size.height - 64);
        EXPECT_EQ(header->readLabel()->text(), "1001 浏览");
        EXPECT_EQ(header->postsLabel()->text(), "6 发帖");
        EXPECT_EQ(header->createTimeLabel()->text(), "2016-05-01 创建");
        EXPECT_EQ(header->webView()->request()->url, kTemplate);
    }
}

TEST_F(ForumWebHeaderTest, ThePageGetsItsDataOnce)
{
    auto header = place(activityTopic());
    EXPECT_FALSE(header->isFinishLoad());
    // The callback is called by hand, so the count below depends on the header alone and not on a
    // real load.
    header->webViewDidFinishLoad(*header->webView());
    header->webViewDidFinishLoad(*header->webView()); // a frame or a reload
    EXPECT_TRUE(header->isFinishLoad());
    EXPECT_EQ(header->vantle().messageCount(), 1);
    // What reaches the page stays one string literal whatever the title holds.
    std::string script = Vantle::triggerScript("loadPostsHeaderData", 0,
                                               {{"title", "\"引号\"</script>\xE2\x80\xA8"}, {"desc", "d"}});
    // A raw closing tag would end a script element early, so it must not appear in the script. The
    // bytes E2 80 A8 are the line separator U+2028, which older JavaScript takes as a line end
    // inside a string. The engine test below checks that such a title also arrives unchanged.
    EXPECT_EQ(script.find("</script>"), std::string::npos);
}

TEST_F(ForumWebHeaderTest, OnlyTheTemplatesTopFrameReachesTheApp)
{
    auto header = place(activityTopic());
    // The event itself is valid, with a known kind and a positive id, so whether it counts in the
    // rows below depends only on who sends it.
    std::string jump = bridgeEvent(
        {{"type", "gotoDetailFromNews"}, {"id", "p1"}, {"payload", {{"id", 12}, {"type", "forum"}}}});
    struct Caller {
        const char* name;
        std::string pageUrl;
        bool topFrame;
        bool counts;
    };
    // A query and a fragment leave the origin as it is, so the second row counts. A frame is
    // refused even at the template's own address, and a blank page has no host that could match.
    for (const auto& c :
         std::vector<Caller>{{"template", kTemplate, true, true},
                             {"template with a query", std::string(kTemplate) + "?a=1#x", true, true},
                             {"frame inside the template", kTemplate, false, false},
                             {"other host", "https://evil.example.com/web/postsHeader.html", true, false},
                             {"other scheme", "http://tpl.example.com/web/postsHeader.html", true, false},
                             {"other port", "https://tpl.example.com:8443/x", true, false},
                             {"blank page", "about:blank", true, false}}) {
        SCOPED_TRACE(c.name);
        requests_->calls.clear();
        EXPECT_FALSE(navigate(jump, c.pageUrl, c.topFrame)); // a bridge address never loads
        EXPECT_EQ(requests_->calls.size(), c.counts ? 1u : 0u);
    }

    // The configuration names another template while the header is open: the new origin, whose
    // page was never loaded here, gets no bridge.
    auto config = std::make_shared<ATInitModel>();
    config->postsHeaderUrl = "https://other.example.com/web/postsHeader.html";
    XQDefaultModel::sharedInstance().setIniModel(config);
    requests_->calls.clear();
    // The calling page equals the address now configured and is still refused. A check that read
    // the shared configuration at each call, instead of keeping to the template this header
    // loaded, would let it through.
    EXPECT_FALSE(navigate(jump, "https://other.example.com/web/postsHeader.html", true));
    EXPECT_TRUE(requests_->calls.empty());
}

TEST_F(ForumWebHeaderTest, PageEventsAskOnlyForWhatMayOpen)
{
    auto header = place(activityTopic());
    const std::string a = "https://tpl.example.com/1.jpg", b = "https://tpl.example.com/2.jpg",
                      c = "https://tpl.example.com/3.jpg";
    struct Case {
        const char* name;
        kit::Json envelope;
        std::vector<std::string> calls;
    };
    // An id may be a number or decimal text but not 0 or absent. An index must lie inside the
    // list: of three pictures 2 is the last accepted and 3 is refused. One address that is not a
    // web address refuses the whole list, not just that picture. The last row shows that a page
    // cannot reach a delegate method by sending its name.
    for (const auto& t : std::vector<Case>{
             {"news",
              {{"type", "gotoDetailFromNews"}, {"payload", {{"id", 8001}, {"type", "news"}}}},
              {"jump news 8001"}},
             {"id as text",
              {{"type", "gotoDetailFromNews"}, {"payload", {{"id", "123"}, {"type", "posts"}}}},
              {"jump posts 123"}},
             {"clock-in",
              {{"type", "gotoDetailFromNews"}, {"payload", {{"id", 5001}, {"type", "clockIn"}}}},
              {"jump clockIn 5001"}},
             {"unknown kind", {{"type", "gotoDetailFromNews"}, {"payload", {{"id", 7}, {"type", "video"}}}}, {}},
             {"id 0", {{"type", "gotoDetailFromNews"}, {"payload", {{"id", 0}, {"type", "forum"}}}}, {}},
             {"no id", {{"type", "gotoDetailFromNews"}, {"payload", {{"type", "forum"}}}}, {}},
             {"kind not text", {{"type", "gotoDetailFromNews"}, {"payload", {{"id", 3}, {"type", 1}}}}, {}},
             {"pictures",
              {{"type", "showContentImages"}, {"payload", {{"images", {a, b, c}}, {"index", 2}}}},
              {"photos 2 " + a + " " + b + " " + c}},
             {"index past the list",
              {{"type", "showContentImages"}, {"payload", {{"images", {a, b, c}}, {"index", 3}}}},
              {}},
             {"negative index", {{"type", "showContentImages"}, {"payload", {{"images", {a}}, {"index", -1}}}}, {}},
             {"local picture",
              {{"type", "showContentImages"}, {"payload", {{"images", {a, "file:///etc/hosts"}}, {"index", 0}}}},
              {}},
             {"no list", {{"type", "showContentImages"}, {"payload", {{"images", "x"}, {"index", 0}}}}, {}},
             {"log", {{"type", "log"}, {"payload", {{"note", std::string(5000, 'x')}}}}, {}},
             {"unknown event", {{"type", "closeHeader"}, {"payload", kit::Json::object()}}, {}}}) {
        SCOPED_TRACE(t.name);
        requests_->calls.clear();
        // The answer is false for refused and unknown events too: a bridge address is never
        // loaded, whether or not it leads to a request.
        EXPECT_FALSE(navigate(bridgeEvent(t.envelope)));
        EXPECT_EQ(requests_->calls, t.calls);
    }
}

TEST_F(ForumWebHeaderTest, LinksNeverMoveTheHeadersPage)
{
    auto header = place(activityTopic());
    struct Case {
        std::string url;
        kit::WebViewNavigationType type;
        bool loads;
        std::vector<std::string> calls;
    };
    // The navigation type decides first. A clicked web link goes to a screen of its own and the
    // header's page stays; a clicked link of another scheme does nothing. Loads that are not
    // clicks, such as a frame or a reload, go ahead without a request.
    for (const auto& t :
         std::vector<Case>{{"https://example.com/activity/rules",
                            kit::WebViewNavigationType::linkClicked,
                            false,
                            {"showWebView https://example.com/activity/rules"}},
                           {"javascript:alert(1)", kit::WebViewNavigationType::linkClicked, false, {}},
                           {"tel:10086", kit::WebViewNavigationType::linkClicked, false, {}},
                           {"https://tpl.example.com/frame.html", kit::WebViewNavigationType::other, true, {}},
                           {kTemplate, kit::WebViewNavigationType::reload, true, {}}}) {
        SCOPED_TRACE(t.url);
        requests_->calls.clear();
        EXPECT_EQ(navigate(t.url, kTemplate, true, t.type), t.loads);
        EXPECT_EQ(requests_->calls, t.calls);
    }
}

TEST_F(ForumWebHeaderTest, TapsReportAndRecord)
{
    auto header = place(activityTopic());
    header->enterMyPage(header->forumModel().userInfo);
    header->closeHeader();
    EXPECT_EQ(requests_->calls, (std::vector<std::string>{"enterMyPage", "closeHeader"}));
    // The two taps are recorded under different event names, topicSpread for the avatar and
    // topicDetail for hiding the header.
    EXPECT_EQ(events(), (std::vector<kiv_test::Event>{{"topicSpread", R"({"version_2":"avatar"})"},
                                                      {"topicDetail", R"({"version_2":"hide"})"}}));
    // Without its page the taps only record.
    requests_.reset();
    header->closeHeader();
    // Two events from the taps above and one from this tap: the record is written even when there
    // is nobody to tell.
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(ForumWebHeaderTest, ShareSendsEachTargetWithTheFetchedCover)
{
    // The sandbox has to run before the topic is made, since the cover's address is built from its
    // server's base address.
    sandbox(10001);
    configure(1);
    auto header = place(activityTopic(sandbox_->server().baseUrl() + "/storage/samples/sample18.jpg"));
    for (const auto& button :
         {header->weichatButton(), header->momentButton(), header->sinaButton(), header->qqButton()}) {
        EXPECT_FALSE(button->isHidden());
        // The count is taken before each tap and the share awaited after it, because the cover is
        // fetched first. Waiting button by button also keeps the recorded order equal to the order
        // of the taps.
        size_t before = shares_->shares.size();
        button->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        ASSERT_TRUE(waitFor([&] { return shares_->shares.size() > before; }));
    }
    std::vector<int64_t> targets;
    for (const auto& [target, cover] : shares_->shares) {
        targets.push_back(target);
        EXPECT_TRUE(cover);
    }
    // The targets follow the buttons from left to right, and the last two are not in numeric
    // order: Weibo is 4 and QQ is 3.
    EXPECT_EQ(targets, (std::vector<int64_t>{1, 2, 4, 3}));

    // The review configuration is set before a new header is placed, so the hidden buttons are
    // checked on a header made under it. The close button must stay, or the header could not be
    // put away with it.
    configure(0);
    auto reviewed = place(activityTopic());
    for (const auto& button :
         {reviewed->weichatButton(), reviewed->momentButton(), reviewed->sinaButton(), reviewed->qqButton()})
        EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(reviewed->closeButton()->isHidden());
}

// Through the program's share service: the four buttons (tags 1, 2, 4, 3) reach the social SDKs'
// outboxes with the topic's address; WeChat's and Weibo's carry the cover fetched at 90 x 90.
TEST_F(ForumWebHeaderTest, TheShareButtonsReachTheSocialOutboxesWithTheCover)
{
    sandbox(10001);
    configure(1);
    installTrendShareService(); // in place of the recorder
    // An address that answers nothing: only the image cache has the cover.
    const std::string cover = "http://127.0.0.1:9/web-header-outbox-cover.jpg";
    auto red = kit::Image::withColor(kit::Color::fromRGB255(230, 20, 20), {90, 90}, 2);
    // The key is made with the same 90 x 90 size the header asks for. Under another size the
    // lookup would miss and turn to the address that never answers, leaving the share without its
    // cover.
    kit::net::ImageLoader::shared().imageCache().storeInMemory(red, KQUtil::matchUrl(cover, {90, 90}));
    auto header = place(activityTopic(cover));
    expectShareBarReachesOutboxes(
        {header->weichatButton(), header->momentButton(), header->sinaButton(), header->qqButton()}, "4001");
    // The recorder from SetUp saw nothing, which shows that the shares went through the program's
    // own service.
    EXPECT_TRUE(shares_->shares.empty());
}

// Through the web engine with the sandbox's template: the title (quotes, a closing script tag and a
// line separator in it) and the activity text reach the page whole; a frame of another origin that
// calls the bridge is refused while the page's own calls count before and after it.
TEST_F(ForumWebHeaderTest, ThroughTheEngineTheTitleArrivesAndAForeignFrameIsRefused)
{
    // A missing display counts as a failure and not as a skip, so a run without the engine cannot
    // pass unnoticed. FAIL also leaves the test here.
    if (!kit::WebEngine::isAvailable())
        FAIL() << "no display: run under scripts/with-display";
    sandbox(10001);
    auto config = std::make_shared<ATInitModel>();
    // The configuration is built by hand because configure() always names kTemplate, while this
    // page must come from the sandbox's server.
    config->postsHeaderUrl = sandbox_->server().baseUrl() + "/web/postsHeader.html";
    config->appStoreVerify = 1;
    XQDefaultModel::sharedInstance().setIniModel(config);
    auto topic = activityTopic();
    topic.title = "\"夏日\"刷鞋</script>挑战\xE2\x80\xA8第二季";
    auto header = place(topic);
    auto web = header->webView();
    // Runs a script in the page and returns its result as text. The scripts that only act end in
    // "; 0", so they yield a plain value.
    auto page = [&](const std::string& script) { return web->stringByEvaluatingJavaScriptFromString(script); };
    // The page fills in its title only after it has loaded and received the data, hence the wait.
    // Equality with the original shows that the escaping was undone exactly once.
    ASSERT_TRUE(waitFor([&] { return page("document.getElementById('title').textContent") == topic.title; }));
    EXPECT_EQ(page("document.getElementById('desc').textContent"), topic.activity.desc);
    EXPECT_EQ(header->vantle().messageCount(), 1);

    page("document.getElementById('forum').click(); 0");
    ASSERT_TRUE(waitFor([&] { return !requests_->calls.empty(); }));
    EXPECT_EQ(requests_->calls, (std::vector<std::string>{"jump forum 4002"}));

    // The page's partner frame asks to open topic 4003; the header says why it refused.
    kit::log::setFileLogging(true);
    // Counts the refusal lines in the log file by searching on from each match; a file that cannot
    // be read counts as 0.
    auto refusals = [] {
        std::string log = kit::files::read(kit::log::filePath()).value_or("");
        size_t n = 0;
        for (size_t at = log.find("topic header: bridge call"); at != std::string::npos;
             at = log.find("topic header: bridge call", at + 1))
            ++n;
        return n;
    };
    // The log may already hold refusals, so the test waits for the count to grow and not for a
    // fixed number.
    size_t before = refusals();
    // The frame stays until the refusal is seen (the page would drop it after a moment of its own).
    page("keepForeignFrame = true; document.getElementById('foreign').click(); 0");
    ASSERT_TRUE(waitFor([&] { return refusals() > before; }));
    // Once the frame is gone, the page's own calls count again.
    page("document.querySelectorAll('iframe').forEach(function (f) { f.remove(); }); 0");
    ASSERT_TRUE(waitFor([&] { return page("document.querySelectorAll('iframe').length") == "0"; }));
    page("document.getElementById('news').click(); 0");
    ASSERT_TRUE(waitFor([&] { return requests_->calls.size() > 1; }));
    // Gives a late request time to arrive before the whole list is compared, so topic 4003, asked
    // for by the foreign frame, would still show up here.
    settle();
    EXPECT_EQ(requests_->calls, (std::vector<std::string>{"jump forum 4002", "jump news 8001"}));
    kit::log::setFileLogging(false);
}

} // namespace
